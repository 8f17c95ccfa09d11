// The byte-range locks the handles of one process hold on one file.
//
// The operating system sees a single lock owner per file and process (one
// open file description per inode, see posix_env.cpp), so two handles that
// lock overlapping ranges share the same kernel lock: unlocking one handle's
// record must not punch a hole in another handle's table lock.  LockSet keeps
// every handle's ranges and works out which pieces of a range change level
// (none / shared / exclusive) when one handle locks or unlocks it; only those
// pieces are passed to the kernel.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/dbf/env/env.h"

namespace dbf {

class LockSet {
 public:
  enum Level : uint8_t { kNone = 0, kRead = 1, kWrite = 2 };
  struct Held {
    const void* owner;
    uint64_t off;
    uint64_t len;
    Level level;
  };
  // Sets the kernel lock of [off, off+len) to a level; fails only when
  // raising a level conflicts with another process.
  using Setter = std::function<Status(uint64_t off, uint64_t len, Level level)>;

  // owner now holds [off, off+len) at kind (replacing what it held on
  // exactly that range).  Raises first, undoing them if one fails.
  Status lock(const void* owner, uint64_t off, uint64_t len, LockKind kind, const Setter& set);
  // owner gives up exactly [off, off+len); other owners keep theirs.
  Status unlock(const void* owner, uint64_t off, uint64_t len, const Setter& set);
  // owner gives up everything (its handle is closing).
  void unlock_all(const void* owner, const Setter& set);

  bool holds(const void* owner, uint64_t off, uint64_t len, LockKind kind) const;

 private:
  // Ranges by their offset.  A station inside an update may hold thousands
  // of record locks on one file: each change looks only at the ranges that
  // overlap it, found from the offset back by the longest range held.
  using Ranges = std::multimap<uint64_t, Held>;
  std::vector<Held> overlapping(uint64_t off, uint64_t end) const;
  Ranges::iterator find(const void* owner, uint64_t off, uint64_t len);
  void insert(const Held& h);
  void erase(Ranges::iterator it);
  Status apply(const std::vector<Held>& before, const std::vector<Held>& after, uint64_t off, uint64_t len,
               const Setter& set);
  Ranges held_;
  std::map<uint64_t, int> lengths_;  // how many ranges held have each length
};

// Level of a LockKind.
inline LockSet::Level level_of(LockKind k) {
  return k == LockKind::kExclusive ? LockSet::kWrite : LockSet::kRead;
}

}  // namespace dbf
