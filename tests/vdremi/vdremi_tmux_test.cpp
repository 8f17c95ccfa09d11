// VDREMI in a real terminal: started in a tmux session on a demo database,
// it shows its menu bar and leaves through Esc and " Da ".  Skipped where
// tmux is not installed.
#include <stdio.h>

#include "tests/vdremi/vdremi_fixture.h"
#include "tests/support/source_dir.h"
#include "tests/support/tmux_session.h"

namespace vd::test {
namespace {

TEST_F(VdremiTest, RunsInARealTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  build();
  const std::string rc = root_ + "/rc.txt";
  TmuxSession tmux("cd " + root_ + " && env -u VDREM_KEYS -u VDREM_SCREEN_DUMP STATION=01 TERM=xterm " +
                       VDREMI_PROGRAM + " " + dir_ + "; echo $? > " + rc + "; sleep 30",
                   "vdremi-test");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for("Cataloage")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("Terminare"), std::string::npos);
  EXPECT_NE(tmux.screen().find("Nomenclator articole"), std::string::npos);
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for("Sfirsit program ?")) << tmux.screen();
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for("sfirsit :")) << tmux.screen();
  for (int i = 0; i < 100 && read_file(rc).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read_file(rc), "0\n");
  const std::string shell = tmux.screen();
  EXPECT_NE(shell.find("vDREMA V 8.E0.4 inceput : "), std::string::npos) << shell;
}

}  // namespace
}  // namespace vd::test
