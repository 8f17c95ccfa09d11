// Two stations of one program on one database, meeting on a lock: the
// first stops in the middle of its command holding the locks ("HOLDING"),
// the second is given its command and must wait for them ("WAITING"), then
// the first goes on.  What each answered in the end is kept.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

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

// Two stations, of two programs maybe, meeting on one update each.  The
// first stops in the middle of its command ("HOLDING"), holding whatever
// it holds there; the second is given its command and either waits for
// the first ("WAITING") or ends at once; then the first goes on, and may
// find in its turn that it waits for the second.  Neither
// may wait for the other for good: a station that waits for what the
// other holds gives up after its retries, so each answer comes, and
// `seconds` says how long the pair took from the second's command.
struct MeetingAnswers {
  std::string first, second;
  bool first_waited = false, second_waited = false;
  double seconds = 0;
};

inline void hold_then_meet(const std::string& first_program, const std::string& second_program,
                           const std::vector<std::string>& first_commands,
                           const std::vector<std::string>& second_commands, MeetingAnswers* out) {
  ChildProcess first(first_program), second(second_program);
  ASSERT_TRUE(first.started() && second.started());
  // Every command but the last is a set-up answered "OK".
  for (size_t i = 0; i + 1 < first_commands.size(); ++i) {
    first.say(first_commands[i]);
    ASSERT_EQ(first.read_line().value_or("died"), "OK") << first_commands[i];
  }
  for (size_t i = 0; i + 1 < second_commands.size(); ++i) {
    second.say(second_commands[i]);
    ASSERT_EQ(second.read_line().value_or("died"), "OK") << second_commands[i];
  }
  first.say(first_commands.back());
  ASSERT_EQ(first.read_line().value_or("died"), "HOLDING");
  const auto start = std::chrono::steady_clock::now();
  second.say(second_commands.back());
  std::string said = second.read_line().value_or("died");
  out->second_waited = said == "WAITING";
  first.say("go");
  // The first may have to wait in its turn: it says so before its answer.
  out->first = first.read_line().value_or("died");
  out->first_waited = out->first == "WAITING";
  if (out->first_waited) out->first = first.read_line().value_or("died");
  out->second = out->second_waited ? second.read_line().value_or("died") : said;
  out->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  first.close_input();
  second.close_input();
  first.finish();
  second.finish();
}

}  // namespace vdtest
