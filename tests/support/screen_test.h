// A test over a ScreenSession: the program stopped and its folder removed
// after each test, and a run of an entry with the keys of each wait.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/screen_session.h"

namespace vdtest {

class ScreenTest : public ::testing::Test, protected ScreenSession {
 protected:
  void TearDown() override {
    stop();
    remove_folder();
  }

  // Runs the expression `call` afresh with the keys of each wait; it is to
  // answer .T.
  void run_afresh(std::vector<std::string> steps, const char* call) {
    then_afresh(std::move(steps));
    EXPECT_TRUE(vd::reftest::rt().eval(call).logical());
  }
};

}  // namespace vdtest
