// VDREMI in a real terminal: started in a tmux session on a demo database,
// it shows its menu bar and leaves through Esc and " Da ".  Skipped where
// tmux is not installed.
#include "tests/vdremi/vdremi_fixture.h"
#include "tests/support/terminal_run.h"

namespace vd::test {
namespace {

TEST_F(VdremiTest, RunsInARealTerminal) {
  if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
  build();
  expect_runs_in_a_real_terminal(root_, dir_, VDREMI_PROGRAM, {"Cataloage", "Terminare", "Nomenclator articole"},
                                 "vDREMA V 8.E0.4 inceput : ");
}

}  // namespace
}  // namespace vd::test
