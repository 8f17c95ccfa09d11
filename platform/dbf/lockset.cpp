#include "platform/dbf/lockset.h"

#include <algorithm>

namespace dbf {

namespace {

LockSet::Level level_in(const std::vector<LockSet::Held>& held, uint64_t point) {
  LockSet::Level best = LockSet::kNone;
  for (const auto& h : held)
    if (point >= h.off && point - h.off < h.len) best = std::max(best, h.level);
  return best;
}

// The boundaries that cut [off, end) into pieces of one level each.
std::vector<uint64_t> cuts(const std::vector<LockSet::Held>& a, const std::vector<LockSet::Held>& b,
                           uint64_t off, uint64_t end) {
  std::vector<uint64_t> c{off, end};
  for (const auto* v : {&a, &b})
    for (const auto& h : *v) {
      if (h.off > off && h.off < end) c.push_back(h.off);
      uint64_t e = h.off + h.len;
      if (e > off && e < end) c.push_back(e);
    }
  std::sort(c.begin(), c.end());
  c.erase(std::unique(c.begin(), c.end()), c.end());
  return c;
}

}  // namespace

std::vector<LockSet::Held> LockSet::overlapping(uint64_t off, uint64_t end) const {
  const uint64_t longest = lengths_.empty() ? 0 : lengths_.rbegin()->first;
  const uint64_t from = off + 1 > longest ? off + 1 - longest : 0;
  std::vector<Held> out;
  for (auto it = held_.lower_bound(from); it != held_.end() && it->first < end; ++it)
    if (it->first + it->second.len > off) out.push_back(it->second);
  return out;
}

LockSet::Ranges::iterator LockSet::find(const void* owner, uint64_t off, uint64_t len) {
  auto [it, end] = held_.equal_range(off);
  for (; it != end; ++it)
    if (it->second.owner == owner && it->second.len == len) return it;
  return held_.end();
}

void LockSet::insert(const Held& h) {
  held_.emplace(h.off, h);
  ++lengths_[h.len];
}

void LockSet::erase(Ranges::iterator it) {
  auto n = lengths_.find(it->second.len);
  if (--n->second == 0) lengths_.erase(n);
  held_.erase(it);
}

// The kernel told of the pieces of [off, off+len) whose level changed
// from `before` to `after` (the ranges overlapping it, before and after).
Status LockSet::apply(const std::vector<Held>& before, const std::vector<Held>& after, uint64_t off, uint64_t len,
                      const Setter& set) {
  std::vector<uint64_t> c = cuts(before, after, off, off + len);
  std::vector<size_t> raised;
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    Level was = level_in(before, c[i]), now = level_in(after, c[i]);
    if (now <= was) continue;
    Status s = set(c[i], c[i + 1] - c[i], now);
    if (!s.ok()) {
      for (size_t j : raised) set(c[j], c[j + 1] - c[j], level_in(before, c[j]));
      return s;
    }
    raised.push_back(i);
  }
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    Level was = level_in(before, c[i]), now = level_in(after, c[i]);
    if (now < was) set(c[i], c[i + 1] - c[i], now);  // lowering never conflicts
  }
  return Status::Ok();
}

Status LockSet::lock(const void* owner, uint64_t off, uint64_t len, LockKind kind, const Setter& set) {
  if (len == 0) return Status::Invalid("empty lock range");
  const std::vector<Held> before = overlapping(off, off + len);
  std::vector<Held> replaced;
  if (auto it = find(owner, off, len); it != held_.end()) {
    replaced.push_back(it->second);
    erase(it);
  }
  insert({owner, off, len, level_of(kind)});
  Status s = apply(before, overlapping(off, off + len), off, len, set);
  if (!s.ok()) {
    erase(find(owner, off, len));
    for (const Held& h : replaced) insert(h);
  }
  return s;
}

Status LockSet::unlock(const void* owner, uint64_t off, uint64_t len, const Setter& set) {
  auto it = find(owner, off, len);
  if (it == held_.end()) return Status::Ok();
  const std::vector<Held> before = overlapping(off, off + len);
  erase(it);
  return apply(before, overlapping(off, off + len), off, len, set);
}

void LockSet::unlock_all(const void* owner, const Setter& set) {
  std::vector<Held> mine;
  for (const auto& [off, h] : held_)
    if (h.owner == owner) mine.push_back(h);
  for (const auto& h : mine) unlock(owner, h.off, h.len, set);
}

bool LockSet::holds(const void* owner, uint64_t off, uint64_t len, LockKind kind) const {
  auto [it, end] = held_.equal_range(off);
  for (; it != end; ++it)
    if (it->second.owner == owner && it->second.len == len && it->second.level >= level_of(kind)) return true;
  return false;
}

}  // namespace dbf
