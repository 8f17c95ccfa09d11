// VDREMT in a real terminal: started in a tmux session on the demo, it
// shows its menu bar and leaves through Esc and " Da ".  Skipped where tmux
// is not installed.
#include "tests/vdremt/vdremt_fixture.h"
#include "tests/support/terminal_run.h"

namespace vd::test {
namespace {

using VdremtTmuxTest = VdremtRunTest;

TEST_F(VdremtTmuxTest, RunsInARealTerminal) {
  if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
  build();
  expect_runs_in_a_real_terminal(root_, dir_, program_, {"Rapoarte contabile si declaratii", "Init.", "Configurare"},
                                 "vDREMT V 4.E0.4 inceput : ");
}

}  // namespace
}  // namespace vd::test
