// Two stations of one program on one database, meeting on a lock: the
// first stops in the middle of its command holding the locks ("HOLDING"),
// the second is given its command and must wait for them ("WAITING"), then
// the first goes on.  What each answered in the end is kept.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace vdtest {

struct PairAnswers {
  std::string first, second;
};

inline void hold_then_wait(const std::string& program, const std::string& dir, const std::string& first_command,
                           const std::string& second_command, PairAnswers* out) {
  ChildProcess first(program), second(program);
  ASSERT_TRUE(first.started() && second.started());
  first.say("begin " + dir);
  second.say("begin " + dir);
  ASSERT_EQ(first.read_line().value_or("died"), "OK");
  ASSERT_EQ(second.read_line().value_or("died"), "OK");

  first.say(first_command);
  ASSERT_EQ(first.read_line().value_or("died"), "HOLDING");
  second.say(second_command);
  ASSERT_EQ(second.read_line().value_or("died"), "WAITING");
  first.say("go");
  out->first = first.read_line().value_or("died");
  out->second = second.read_line().value_or("died");
  first.close_input();
  second.close_input();
  first.finish();
  second.finish();
}

}  // namespace vdtest
