// A call that may show a notice of the program's own, watched on the
// virtual screen with keys typed ahead: the notice must stand its time with
// the warning beep, wait for no key, and leave every key typed ahead, in
// order, for what comes after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"

namespace vdtest {

class NoticeWatch {
 public:
  // `typed`: the keys typed ahead, as a key script ("" none).
  NoticeWatch(con::VirtualBackend& vb, const std::string& typed) : vb_(vb) {
    vb_.set_idle_hook([this](con::VirtualBackend& b) { waited_ += b.shown_row(24); });
    if (!typed.empty()) {
      EXPECT_TRUE(vb_.push_script(typed));
    }
    beeps_ = vb_.tones().size();
    start_ = vb_.fake_clock().now_ms();
  }
  ~NoticeWatch() { vb_.set_idle_hook(nullptr); }
  NoticeWatch(const NoticeWatch&) = delete;
  NoticeWatch& operator=(const NoticeWatch&) = delete;

  // The notice stood `ms` at least, beeped once at the warning's pitch,
  // waited for no key, and left `keys` waiting.
  void expect_notice_left(const std::vector<int>& keys, int64_t ms = 3000) {
    EXPECT_EQ(waited_, "");
    EXPECT_GE(vb_.fake_clock().now_ms() - start_, ms);  // shown its seconds
    ASSERT_EQ(vb_.tones().size(), beeps_ + 1);
    EXPECT_EQ(vb_.tones().back().first, 300);
    std::vector<int> after;
    while (int key = con::console().inkey(con::Wait::none())) after.push_back(key);
    EXPECT_EQ(after, keys);
  }

 private:
  con::VirtualBackend& vb_;
  std::string waited_;
  size_t beeps_ = 0;
  int64_t start_ = 0;
};

}  // namespace vdtest
