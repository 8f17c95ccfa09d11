// Navigation in an NTX tree.  The cursor keeps the path from the root:
// on the last level `pos` is the current item; on every level above it,
// `pos` is the child the path went down through, so the item at `pos` is
// the next one in order once that child's subtree is used up.
#include <cstring>

#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/ntx/ntx_page.h"

namespace dbf {
namespace {
constexpr size_t kMaxDepth = 64;
}

void NtxCursor::set_end(State s) {
  path_.clear();
  state_ = s;
  key_.clear();
  recno_ = 0;
  stamp_ = index_->stamp_;
}

// A failed step leaves the path half walked: the cursor forgets its place
// rather than step from there.
Status NtxCursor::done(Status s) {
  if (!s.ok()) {
    path_.clear();
    state_ = kNone;
    key_.clear();
    recno_ = 0;
  }
  return s;
}

// Takes the current item from the page at the end of the path, or marks
// the end the cursor ran off.
Status NtxCursor::finish(State end) {
  if (path_.empty()) {
    set_end(end);
    return Status::Ok();
  }
  NtxIndex::Page* p = nullptr;
  Status s = index_->load_page(path_.back().page, &p);
  if (!s.ok()) return s;
  key_.assign(reinterpret_cast<const char*>(p->key(path_.back().pos)), p->key_size);
  recno_ = p->recno(path_.back().pos);
  state_ = kOn;
  stamp_ = index_->stamp_;
  return Status::Ok();
}

// Goes down from `page` to its first (leftmost) or last item.
Status NtxCursor::descend_edge(uint32_t page, bool leftmost) {
  NtxIndex::Page* p = nullptr;
  for (uint32_t off = page;;) {
    if (path_.size() >= kMaxDepth) return index_->corrupt("page links form a loop");
    Status s = index_->load_page(off, &p);
    if (!s.ok()) return s;
    path_.push_back({off, leftmost ? uint16_t{0} : p->count()});
    off = p->child(path_.back().pos);
    if (off == 0) break;
  }
  if (leftmost) return climb_forward();
  if (p->count() == 0) return climb_backward();
  path_.back().pos = static_cast<uint16_t>(p->count() - 1);
  return Status::Ok();
}

// Drops used-up levels until one has an item at its pos.
Status NtxCursor::climb_forward() {
  while (!path_.empty()) {
    NtxIndex::Page* p = nullptr;
    Status s = index_->load_page(path_.back().page, &p);
    if (!s.ok()) return s;
    if (path_.back().pos < p->count()) return Status::Ok();
    path_.pop_back();
  }
  return Status::Ok();
}

// Leaves the current level and stops at the first level above with an
// item before the child the path came through.
Status NtxCursor::climb_backward() {
  path_.pop_back();
  while (!path_.empty()) {
    if (path_.back().pos > 0) {
      --path_.back().pos;
      return Status::Ok();
    }
    path_.pop_back();
  }
  return Status::Ok();
}

Status NtxCursor::step_forward() {
  NtxIndex::Page* p = nullptr;
  Status s = index_->load_page(path_.back().page, &p);
  if (!s.ok()) return s;
  ++path_.back().pos;
  if (!p->leaf()) return descend_edge(p->child(path_.back().pos), true);
  return climb_forward();
}

Status NtxCursor::step_backward() {
  NtxIndex::Page* p = nullptr;
  Status s = index_->load_page(path_.back().page, &p);
  if (!s.ok()) return s;
  if (!p->leaf()) return descend_edge(p->child(path_.back().pos), false);
  if (path_.back().pos > 0) {
    --path_.back().pos;
    return Status::Ok();
  }
  return climb_backward();
}

Status NtxCursor::lower_bound(std::string_view key, uint32_t recno, bool by_recno, bool upper) {
  Status s = index_->descend(key, recno, by_recno, upper, &path_, nullptr);
  if (!s.ok()) {
    path_.clear();
    return s;
  }
  return climb_forward();
}

// After the index changed under the cursor: finds the cursor's item again,
// or the first one after where it was.
Status NtxCursor::resync(bool* exact) {
  std::string key = key_;
  uint32_t recno = recno_;
  Status s = lower_bound(key, recno, true, false);
  if (!s.ok() || path_.empty()) {
    *exact = false;
    return s;
  }
  s = finish(kEof);
  *exact = s.ok() && key_ == key && recno_ == recno;
  return s;
}

Status NtxCursor::first() {
  path_.clear();
  Status s = descend_edge(index_->root_, true);
  return done(s.ok() ? finish(kEof) : s);
}

Status NtxCursor::last() {
  path_.clear();
  Status s = descend_edge(index_->root_, false);
  return done(s.ok() ? finish(kEof) : s);
}

Status NtxCursor::next() {
  if (state_ == kEof) return Status::Ok();
  if (state_ != kOn) return first();
  Status s;
  bool exact = true;
  if (stamp_ != index_->stamp_) s = resync(&exact);
  if (s.ok() && exact && !path_.empty()) s = step_forward();
  return done(s.ok() ? finish(kEof) : s);
}

Status NtxCursor::prev() {
  if (state_ == kBof) return Status::Ok();
  if (state_ != kOn) return last();
  Status s;
  bool exact = true;
  if (stamp_ != index_->stamp_) s = resync(&exact);
  if (s.ok() && path_.empty()) return last();
  if (s.ok()) s = step_backward();
  return done(s.ok() ? finish(kBof) : s);
}

Status NtxCursor::seek(std::string_view key, bool soft, bool* found) {
  *found = false;
  key = key.substr(0, index_->layout_.key_size);
  Status s = lower_bound(key, 0, false, false);
  if (s.ok()) s = finish(kEof);
  if (!s.ok() || !valid()) return done(s);
  *found = std::memcmp(key_.data(), key.data(), key.size()) == 0;
  if (!*found && !soft) set_end(kEof);
  return Status::Ok();
}

Status NtxCursor::seek_last(std::string_view key, bool soft, bool* found) {
  *found = false;
  key = key.substr(0, index_->layout_.key_size);
  Status s = lower_bound(key, 0, false, true);
  if (s.ok() && path_.empty()) s = descend_edge(index_->root_, false);
  else if (s.ok()) s = step_backward();
  if (s.ok()) s = finish(kEof);
  if (!s.ok()) return done(s);
  *found = valid() && std::memcmp(key_.data(), key.data(), key.size()) == 0;
  if (*found) return Status::Ok();
  return seek(key, soft, found);
}

Status NtxCursor::seek_entry(std::string_view key, uint32_t recno, bool* found) {
  *found = false;
  Status s = index_->check_key(key, recno);
  if (s.ok()) s = lower_bound(key, recno, true, false);
  if (s.ok()) s = finish(kEof);
  if (!s.ok()) return done(s);
  if (valid() && key_ == key && recno_ == recno) {
    *found = true;
    return Status::Ok();
  }
  // Other tools may leave equal keys out of record order: walk the run.
  bool any = false;
  for (s = seek(key, false, &any); s.ok() && any && valid() && key_ == key; s = next()) {
    if (recno_ == recno) {
      *found = true;
      return Status::Ok();
    }
  }
  if (s.ok()) set_end(kEof);
  return done(s);
}

}  // namespace dbf
