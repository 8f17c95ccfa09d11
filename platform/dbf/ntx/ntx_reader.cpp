// Shared readers that validate their cached pages by the header's update
// counter instead of locking the file and stating it at every step.
//
// A writer changes pages and then the header, all under the file's
// exclusive lock, and advances the counter each time.  While the counter
// (with the root and the free list, which a rebuilt or recreated file
// changes too) reads as it did when the pages were cached, the cache is
// the index as it stood then, whatever a writer is doing meanwhile; only a
// page read from the disk needs the lock, so that it is never half of a
// change nor of a newer state than the cached ones.
#include <atomic>

#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/ntx/ntx_format.h"

namespace dbf {

// Where the file system lets the header be looked at in place, the check
// costs no system call; it still sees every header another station wrote.
Status NtxIndex::header_current(bool* current) {
  uint8_t h[ntx::kHdrItemSize];
  if (!head_asked_) {
    head_asked_ = true;
    live_head_ = file_->live_head(sizeof h);
  }
  size_t got = sizeof h;
  Status s;
  if (live_head_) {
    for (size_t i = 0; i < sizeof h; ++i) h[i] = live_head_[i];
    std::atomic_thread_fence(std::memory_order_acquire);
  } else {
    s = file_->read_at(0, h, sizeof h, &got);
  }
  *current = s.ok() && got == sizeof h && ntx::get16(h + ntx::kHdrVersion) == version_ &&
             ntx::get32(h + ntx::kHdrRoot) == root_ && ntx::get32(h + ntx::kHdrFree) == free_head_;
  return s;
}

Status NtxIndex::begin_unlocked_read(std::function<Status()> lock, bool* current) {
  *current = false;
  stale_ = read_locked_ = false;
  if (header_dirty_ || !dirty_.empty()) return Status::Ok();
  Status s = header_current(current);
  if (!s.ok() || !*current) return s;
  read_lock_ = std::move(lock);
  unlocked_read_ = true;
  return Status::Ok();
}

bool NtxIndex::end_unlocked_read() {
  bool locked = read_locked_;
  unlocked_read_ = read_locked_ = false;
  read_lock_ = nullptr;
  return locked;
}

// A cache miss inside an unlocked read: lock, then make sure the cached
// pages still belong to the state on disk.
Status NtxIndex::lock_for_miss() {
  if (read_locked_) return Status::Ok();
  Status s = read_lock_();
  if (!s.ok()) return s;
  read_locked_ = true;
  bool current = false;
  if ((s = header_current(&current)).ok() && !current) {
    stale_ = true;
    s = Status::Locked(path() + ": index changed by another station while read");
  }
  return s;
}

}  // namespace dbf
