// A program in a real terminal on a test's database: started in a tmux
// session, its menu on the screen, left through Esc and " Da ".
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/tmux_session.h"

namespace vd::test {

inline bool has_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// The program started on dir (its exit code written under root) shows every
// text of `menu`, ends with code 0 after Esc and Enter, and leaves the line
// `started` (its name, version and start time) on the shell's screen.
inline void expect_runs_in_a_real_terminal(const std::string& root, const std::string& dir, const std::string& program,
                                           const std::vector<std::string>& menu, const std::string& started) {
  const std::string rc = root + "/rc.txt";
  TmuxSession tmux("cd " + root + " && env -u VDREM_KEYS -u VDREM_SCREEN_DUMP STATION=01 TERM=xterm " + program +
                   " " + dir + "; echo $? > " + rc + "; sleep 30");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for(menu.front())) << tmux.screen();
  for (const std::string& text : menu) EXPECT_NE(tmux.screen().find(text), std::string::npos) << text;
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for("Sfirsit program ?")) << tmux.screen();
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for("sfirsit :")) << tmux.screen();
  for (int i = 0; i < 100 && read_file(rc).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read_file(rc), "0\n");
  EXPECT_NE(tmux.screen().find(started), std::string::npos) << tmux.screen();
}

}  // namespace vd::test
