// The byte-range locks of one process's handles on one file, against a
// kernel that keeps one level a byte (the outside, as a table here): after
// every lock and unlock the kernel holds each byte at the highest level any
// handle holds it, and a raise another process refuses leaves both the
// handles' ranges and the kernel as they were.
#include "platform/dbf/lockset.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <tuple>
#include <vector>

namespace dbf {
namespace {

constexpr uint64_t kBytes = 48;

struct Kernel {
  std::array<LockSet::Level, kBytes> level{};
  // Bytes another process holds: raising them is refused.
  std::array<bool, kBytes> foreign{};

  LockSet::Setter setter() {
    return [this](uint64_t off, uint64_t len, LockSet::Level to) {
      for (uint64_t p = off; p < off + len; ++p)
        if (to > level[p] && foreign[p]) return Status::Locked("held by another process");
      for (uint64_t p = off; p < off + len; ++p) level[p] = to;
      return Status::Ok();
    };
  }
};

// What the handles hold, kept by the test: owner, offset, length -> level.
using Held = std::vector<std::tuple<int, uint64_t, uint64_t, LockSet::Level>>;

LockSet::Level expected_at(const Held& held, uint64_t p) {
  LockSet::Level best = LockSet::kNone;
  for (const auto& [owner, off, len, level] : held)
    if (p >= off && p < off + len) best = std::max(best, level);
  return best;
}

TEST(LockSetTest, TheKernelHoldsEachByteAtTheHighestLevelAnyHandleHoldsIt) {
  std::mt19937 rng(7);
  const int owners[3] = {0, 1, 2};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    LockSet set;
    Kernel kernel;
    for (uint64_t p = 40; p < kBytes; ++p) kernel.foreign[p] = round % 2 == 1;
    Held held;
    for (int step = 0; step < 200; ++step) {
      const int owner = owners[rng() % 3];
      // Mostly single bytes (records), some long ranges (a table lock).
      const uint64_t len = rng() % 4 == 0 ? 1 + rng() % 30 : 1;
      const uint64_t off = rng() % (kBytes - len + 1);
      const void* who = &owners[owner];
      auto same = [&](const auto& h) { return std::get<0>(h) == owner && std::get<1>(h) == off && std::get<2>(h) == len; };
      if (rng() % 3 == 0) {
        ASSERT_TRUE(set.unlock(who, off, len, kernel.setter()).ok());
        std::erase_if(held, same);
      } else {
        const LockKind kind = rng() % 2 ? LockKind::kExclusive : LockKind::kShared;
        const Held before = held;
        std::erase_if(held, same);
        held.emplace_back(owner, off, len, level_of(kind));
        bool refused = false;
        for (uint64_t p = off; p < off + len; ++p) refused |= kernel.foreign[p] && expected_at(held, p) > expected_at(before, p);
        const Status s = set.lock(who, off, len, kind, kernel.setter());
        ASSERT_EQ(s.ok(), !refused) << s.to_string();
        if (refused) held = before;
      }
      for (uint64_t p = 0; p < kBytes; ++p) ASSERT_EQ(kernel.level[p], expected_at(held, p)) << "byte " << p;
      for (const auto& [o, off2, len2, level] : held)
        ASSERT_TRUE(set.holds(&owners[o], off2, len2, level == LockSet::kWrite ? LockKind::kExclusive : LockKind::kShared));
    }
    for (int o : owners) set.unlock_all(&owners[o], kernel.setter());
    for (uint64_t p = 0; p < kBytes; ++p) EXPECT_EQ(kernel.level[p], LockSet::kNone) << "byte " << p;
  }
}

}  // namespace
}  // namespace dbf
