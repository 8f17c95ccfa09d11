// Files damaged by a test as a failing disk or a copy that went wrong
// leaves them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vdtest {

// Bytes of a file overwritten, as a disk or a copy that went wrong leaves
// them: from `at` to the end (npos: from the middle), or `count` bytes.
inline void overwrite(const std::string& path, size_t at, size_t count = std::string::npos) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f) << path;
  f.seekg(0, std::ios::end);
  const size_t size = static_cast<size_t>(f.tellg());
  if (at == std::string::npos) at = size / 2;
  if (count == std::string::npos) count = size - at;
  f.seekp(static_cast<std::streamoff>(at));
  for (size_t i = at; i < at + count; ++i) f.put(static_cast<char>('a' + i % 26));
}

// Where a field of a record lies in a DBF file, from its header.
inline size_t field_offset(const std::string& path, uint32_t recno, const std::string& name) {
  std::ifstream f(path, std::ios::binary);
  std::string h(4096, '\0');
  f.read(h.data(), static_cast<std::streamsize>(h.size()));
  auto u16 = [&](size_t at) { return size_t(uint8_t(h[at])) | (size_t(uint8_t(h[at + 1])) << 8); };
  size_t off = 1;
  for (size_t d = 32; d + 32 <= h.size() && h[d] != '\x0D'; d += 32) {
    if (std::string(h.c_str() + d) == name) return u16(8) + (recno - 1) * u16(10) + off;
    off += uint8_t(h[d + 16]);
  }
  ADD_FAILURE() << name << " not in " << path;
  return 0;
}

// A file damaged one way, and what a road over it must tell.
struct DamageCase {
  const char* name;
  std::function<void(const std::string& dir)> damage;
  std::vector<const char*> told;  // fragments of one message
};

// Whether one of the messages holds every fragment.
inline bool told_in_one(const std::vector<std::string>& messages, const std::vector<const char*>& fragments) {
  for (const std::string& m : messages) {
    bool all = true;
    for (const char* f : fragments) all = all && m.find(f) != std::string::npos;
    if (all) return true;
  }
  return false;
}

}  // namespace vdtest
