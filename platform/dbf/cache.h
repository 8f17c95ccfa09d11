// A write-back cache of a file's bytes in fixed pages.  A table turns it on
// only while no other station can write the file (exclusive open or table
// lock) and flushes it before letting go; turned off, every call passes
// straight to the file.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/dbf/env/env.h"

namespace dbf {

class PageCache {
 public:
  static constexpr size_t kPageSize = 64 * 1024;
  static constexpr size_t kMaxPages = 2048;  // 128 MB, then flush and start over

  explicit PageCache(File* file) : file_(file) {}

  bool enabled() const { return enabled_; }
  // Turning it off flushes and forgets every page.
  Status set_enabled(bool on);

  Status read(uint64_t off, void* buf, size_t n, size_t* got);
  // Where n bytes at off sit in a cached page, without copying them;
  // nullptr when the cache is off or they cross a page or the file's end.
  // Valid until the next call.
  const uint8_t* view(uint64_t off, size_t n);
  Status write(uint64_t off, const void* buf, size_t n);
  // Writes every dirty page, in file order.
  Status flush();
  // The file's size counting cached writes.
  Status size(uint64_t* out);
  // The file shrank or was rewritten behind the cache (pack, zap).
  Status truncate(uint64_t size);

 private:
  struct Page {
    std::unique_ptr<uint8_t[]> data{new uint8_t[kPageSize]};
    size_t valid = 0;  // bytes that hold file content
    size_t dirty_lo = SIZE_MAX;
    size_t dirty_hi = 0;
  };
  Status load(uint64_t pageno, Page** out);
  Status make_room();

  File* file_;
  bool enabled_ = false;
  uint64_t size_ = 0;  // valid while enabled
  std::unordered_map<uint64_t, std::unique_ptr<Page>> pages_;
  Page* last_ = nullptr;  // the page view() found last
  uint64_t last_no_ = 0;
};

}  // namespace dbf
