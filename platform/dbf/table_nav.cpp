// Positioning: top, bottom, skip, goto and seek, in record order or in the
// current index order, stepping over what the filter and SET DELETED hide.
//
// Every move first writes the current record back.  A walk goes from
// candidate to candidate (record numbers, or index entries) and loads each
// record until one is visible.  In shared mode only the controlling index
// is read, from its cached pages while its header shows them current (see
// index_step).
#include "platform/dbf/locate.h"
#include "platform/dbf/table_impl.h"

namespace dbf {

void DbfTable::save_nav(NavState* st) const {
  st->cursor = *orders_[cur_order_ - 1]->cursor;
  st->recno = recno_;
  st->eof = eof_;
  st->synced = cursor_synced_;
}

void DbfTable::restore(const NavState& st) {
  *orders_[cur_order_ - 1]->cursor = st.cursor;
  if (st.eof) {
    blank_record();
    recno_ = st.recno;
    eof_ = true;
  } else {
    position(st.recno);
  }
  cursor_synced_ = st.synced;
}

// One step over the controlling index.  Owned, its pages are ours.  Shared,
// the step runs on the cached pages when the index header shows nobody
// changed the file since they were read, locking it only to read a page
// the cache lacks; otherwise, or when the file changed before that lock,
// the step runs under the lock after dropping the stale pages.  The other
// indexes are not touched, and no lock outlives the step.
Status DbfTable::index_step(const std::function<Status()>& step) {
  if (owned()) return step();
  NtxIndex& ix = *orders_[cur_order_ - 1]->index;
  bool current = false;
  // The lock taken on a cache miss must not drop pages the step is using:
  // if the file changed, the step is repeated instead.
  Status s = ix.begin_unlocked_read([&] { return lock_index_byte(ix, LockKind::kShared); }, &current);
  if (!s.ok()) return s;
  if (current) {
    save_nav(&nav_saved_);
    s = step();
    bool stale = ix.stale();
    if (ix.end_unlocked_read()) unlock_index_file(ix);
    if (!stale) return s;
    restore(nav_saved_);
  }
  if (!(s = lock_index_file(ix, LockKind::kShared)).ok()) return s;
  s = step();
  unlock_index_file(ix);
  return s;
}

Status DbfTable::visible(bool* ok) {
  *ok = true;
  bool hide = hide_deleted_ && *hide_deleted_;
  if (!hide && !filter_) return Status::Ok();
  const char* flag = nullptr;
  Status s = peek(0, 1, &flag);
  if (!s.ok()) return s;
  if (hide && *flag == '*') {
    *ok = false;
    return Status::Ok();
  }
  if (!filter_) return Status::Ok();
  xb::Value v;
  if (!(s = filter_->eval(&v)).ok()) return s;
  *ok = !v.deref().is_logical() || v.deref().logical();
  return Status::Ok();
}

Status DbfTable::go_phantom() {
  Status s = refresh_count();
  blank_record();
  recno_ = count_ + 1;
  eof_ = true;
  cursor_synced_ = false;
  return s;
}

// A move that failed on a damaged table or index, or on a disk that
// refused a read or the write of the record left behind, leaves the table
// past its end: a loop driven by EOF() then stops on the table instead of
// asking for the same broken step for ever, and the caller has the error.
// Other failures (a filter that does not evaluate) keep the position.
Status DbfTable::fail_move(Status s) {
  if (s.ok() || (s.code() != Status::kCorrupt && s.code() != Status::kIoError)) return s;
  blank_record();
  recno_ = count_ + 1;
  eof_ = true;
  found_ = false;
  cursor_synced_ = false;
  return damaged(s);
}

// Loads the record under the cursor; false when the cursor is off the ends.
Status DbfTable::land_on_cursor() {
  NtxCursor& c = *orders_[cur_order_ - 1]->cursor;
  // Shared, the count only grows: it is read again only when an entry
  // points past the one known (another station appended since).
  if (c.recno() > count_) {
    Status s = refresh_count();
    if (!s.ok()) return s;
  }
  if (c.recno() == 0 || c.recno() > count_)
    return corrupt("index " + orders_[cur_order_ - 1]->info.path + " points to record " +
                   std::to_string(c.recno()) + " past the table's end");
  position(c.recno());
  return Status::Ok();
}

// Puts the cursor on the current record's entry.  *exact false: the record
// has no entry (FOR condition, damaged index) and the cursor stands on the
// first entry after where its key would be.
Status DbfTable::sync_cursor(bool* exact) {
  *exact = true;
  NtxCursor& c = *orders_[cur_order_ - 1]->cursor;
  if (cursor_synced_ && c.valid() && c.recno() == recno_) return Status::Ok();
  std::string key;
  bool in = true, found = false;
  Status s = eval_key(*orders_[cur_order_ - 1], &key, &in);
  if (s.ok()) s = c.seek_entry(key, recno_, &found);
  if (s.ok() && !found) {
    *exact = false;
    s = c.seek(key, true, &found);
  }
  return s;
}

Status DbfTable::walk(int dir, Start start, bool* found) {
  *found = false;
  if (cur_order_ == 0) return walk_records(dir, start, found);
  if (start == kCurrent && eof_ && dir > 0) return Status::Ok();
  // Passed by reference: a std::function holding these captures would be
  // allocated at every step.
  auto step = [&] {
    *found = false;
    Status s = start_cursor(dir, start);
    return s.ok() ? walk_cursor(dir, found) : s;
  };
  return index_step(std::ref(step));
}

// The count is read again where the walk would stop at the end known
// (or start from it), so that another station's appends are walked on.
Status DbfTable::walk_records(int dir, Start start, bool* found) {
  Status s = start == kBottom || (start == kCurrent && eof_) ? refresh_count() : Status::Ok();
  if (s.ok()) s = lost_records();
  if (!s.ok()) return s;
  int64_t r = start == kTop      ? 1
              : start == kBottom ? count_
              : eof_             ? (dir < 0 ? int64_t(count_) : int64_t(count_) + 1)
                                 : int64_t(recno_) + dir;
  for (; s.ok() && r >= 1; r += dir) {
    if (r > int64_t(count_) && (!(s = refresh_count()).ok() || !(s = lost_records()).ok() || r > int64_t(count_)))
      break;
    position(uint32_t(r));
    s = visible(found);
    if (*found) return s;
  }
  return s;
}

// The cursor on the first candidate of a walk.
Status DbfTable::start_cursor(int dir, Start start) {
  NtxCursor& c = *orders_[cur_order_ - 1]->cursor;
  if (start == kTop) return c.first();
  if (start == kBottom || eof_) return c.last();
  bool exact = true;
  Status s = sync_cursor(&exact);
  if (!s.ok() || (!exact && dir > 0)) return s;  // already on the entry after
  return dir > 0 ? c.next() : c.prev();
}

Status DbfTable::walk_cursor(int dir, bool* found) {
  NtxCursor& c = *orders_[cur_order_ - 1]->cursor;
  Status s;
  while (s.ok() && c.valid()) {
    if ((s = land_on_cursor()).ok()) s = visible(found);
    if (*found || !s.ok()) break;
    s = dir > 0 ? c.next() : c.prev();
  }
  cursor_synced_ = *found;
  return s;
}

Status DbfTable::go_top() {
  Status s = write_record();
  bool found = false;
  if (s.ok()) s = walk(1, kTop, &found);
  if (!s.ok()) return fail_move(s);
  if (!found) {
    bof_ = true;
    return fail_move(go_phantom());
  }
  bof_ = eof_ = false;
  return Status::Ok();
}

Status DbfTable::go_bottom() {
  Status s = write_record();
  bool found = false;
  if (s.ok()) s = walk(-1, kBottom, &found);
  if (!s.ok()) return fail_move(s);
  if (!found) {
    bof_ = true;
    return fail_move(go_phantom());
  }
  bof_ = eof_ = false;
  return Status::Ok();
}

Status DbfTable::skip(int64_t n) {
  Status s = write_record();
  if (!s.ok()) return fail_move(s);
  if (n == 0) return eof_ ? go_phantom() : (position(recno_), Status::Ok());
  int dir = n > 0 ? 1 : -1;
  bof_ = false;
  for (int64_t i = 0; i < (n > 0 ? n : -n); ++i) {
    if (dir > 0 && eof_) return Status::Ok();
    bool found = false;
    if (!(s = walk(dir, kCurrent, &found)).ok()) return fail_move(s);
    if (found) {
      eof_ = false;
      continue;
    }
    if (dir > 0) return fail_move(go_phantom());
    s = go_top();
    bof_ = true;
    return s;
  }
  return Status::Ok();
}

Status DbfTable::go_to(uint32_t recno) {
  Status s = write_record();
  if (s.ok() && recno > count_ && (s = refresh_count()).ok()) s = lost_records();
  if (!s.ok()) return fail_move(s);
  bof_ = false;
  cursor_synced_ = false;
  if (recno < 1 || recno > count_) return fail_move(go_phantom());
  position(recno);
  return Status::Ok();
}

Status DbfTable::seek(const xb::Value& value, bool soft, bool last) {
  Status s = write_record();
  if (!s.ok()) return s;
  if (cur_order_ == 0) return Status::Invalid("seek without an index order in " + path_);
  std::string key;
  if (!(s = key_of_value(*orders_[cur_order_ - 1], value, &key)).ok()) return s;
  return seek_key(key, soft, last);
}

Status DbfTable::seek_key(const std::string& key, bool soft, bool last) {
  found_ = bof_ = false;
  bool vis = false;
  auto step = [&] { return seek_cursor(key, last, &vis); };
  Status s = index_step(std::ref(step));
  if (!s.ok()) return fail_move(s);
  if (!vis || (!found_ && !soft)) return fail_move(go_phantom());
  cursor_synced_ = true;
  eof_ = false;
  return Status::Ok();
}

// The first (last) visible entry from where the key would be; found_ when
// its key starts with the one sought.
Status DbfTable::seek_cursor(const std::string& key, bool last, bool* vis) {
  *vis = found_ = false;
  NtxCursor& c = *orders_[cur_order_ - 1]->cursor;
  bool hit = false;
  Status s = last ? c.seek_last(key, true, &hit) : c.seek(key, true, &hit);
  while (s.ok() && c.valid()) {
    if ((s = land_on_cursor()).ok()) s = visible(vis);
    if (*vis || !s.ok()) break;
    s = last ? c.prev() : c.next();
  }
  if (s.ok() && *vis) found_ = c.key().substr(0, key.size()) == key;
  return s;
}

Status DbfTable::set_filter(const std::string& text) {
  if (text.empty()) {
    filter_.reset();
    return Status::Ok();
  }
  ExprPtr e;
  Status s = compile_expr(*this, text, &e);
  if (s.ok()) filter_ = std::move(e);
  return s;
}

void set_found(Table& t, bool found) {
  if (auto* impl = dynamic_cast<DbfTable*>(&t)) impl->set_found(found);
}

}  // namespace dbf
