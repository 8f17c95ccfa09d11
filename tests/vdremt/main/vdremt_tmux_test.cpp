// VDREMT in a real terminal: started in a tmux session on the demo, it
// shows its menu bar and leaves through Esc and " Da ".  Skipped where tmux
// is not installed.
#include "tests/support/program_run.h"
#include "tests/support/tmux_session.h"

namespace vd::test {
namespace {

class VdremtTmuxTest : public ProgramRunTest {
 protected:
  VdremtTmuxTest() { program_ = VDREMT_PROGRAM; }
};

TEST_F(VdremtTmuxTest, RunsInARealTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  build();
  const std::string rc = root_ + "/rc.txt";
  TmuxSession tmux("cd " + root_ + " && env -u VDREM_KEYS -u VDREM_SCREEN_DUMP STATION=01 TERM=xterm " +
                       program_ + " " + dir_ + "; echo $? > " + rc + "; sleep 30",
                   "vdremt-test");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for("Rapoarte contabile si declaratii")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("Init."), std::string::npos);
  EXPECT_NE(tmux.screen().find("Configurare"), std::string::npos);
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for("Sfirsit program ?")) << tmux.screen();
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for("sfirsit :")) << tmux.screen();
  for (int i = 0; i < 100 && read_file(rc).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read_file(rc), "0\n");
  EXPECT_NE(tmux.screen().find("vDREMT V 4.E0.4 inceput : "), std::string::npos) << tmux.screen();
}

}  // namespace
}  // namespace vd::test
