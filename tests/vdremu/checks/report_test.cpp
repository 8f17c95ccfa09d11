// The reporting module on its own: the progress window, the counter.
#include "tests/vdremu/checks/checks_fixture.h"

namespace vdtest {
namespace {

// '<<' opens the window with its title. '<' adds the phase text with a count of 7, and '-'
// replaces it. '>' and '>>' close both levels.
TEST_F(ChecksTest, ProgressWindowOpensFillsAndCloses) {
  run("X_MONITOR('<<', 'Coerenta globala'), X_MONITOR('<', {'Faza 1/7 -Coerenta unicitate coduri'}, 7)", {});
  const std::string opened = screen();
  EXPECT_NE(opened.find("Coerenta globala"), std::string::npos) << opened;
  EXPECT_NE(opened.find("Asteptati !"), std::string::npos) << opened;
  EXPECT_NE(opened.find("Faza 1/7 -Coerenta unicitate coduri"), std::string::npos) << opened;
  run("X_MONITOR('-', {'Faza 2/7 -Stocuri'}, 1)", {});
  const std::string filled = screen();
  EXPECT_NE(filled.find("Faza 2/7 -Stocuri"), std::string::npos) << filled;
  EXPECT_EQ(filled.find("Faza 1/7"), std::string::npos) << filled;
  run("X_MONITOR('>'), X_MONITOR('>>')", {});
  EXPECT_EQ(screen().find("Faza 2/7 -Stocuri"), std::string::npos) << screen();
  EXPECT_EQ(screen().find("Coerenta globala"), std::string::npos) << screen();
}

// Errors count in both modes; a message in their place does not.
TEST_F(ChecksTest, ErrorCounter) {
  // ERR_NRRW('d') returns the count and resets it (see the 2, then 0, below), so the counter
  // starts at zero.
  run("ERR_NRRW('d')", {});
  // The two Enters answer the two counted messages shown on screen.
  run("XU_MESERR('unu'), XU_MESERR('doi', 'a doua linie'), XU_MESERR0('nenumarat')", {"Enter", "Enter"});
  EXPECT_TRUE(saw("unu...")) << tail();
  EXPECT_TRUE(saw("a doua linie...")) << tail();
  EXPECT_EQ(run("ERR_NRRW('d')", {}).n(), 2);
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 0);
  // Between the two X_SETMES calls, messages go to the report, as in report_of.
  EXPECT_TRUE(run("X_SETMES()", {}).logical());
  run("XU_MESERR('trei', 'a doua'), XU_MESERR0('nenumarat'), XU_MES('pe ecran')", {});
  EXPECT_TRUE(run("X_SETMES()", {}).logical());
  EXPECT_EQ(errors(), (std::vector<std::string>{"trei", "a doua", "nenumarat"}));
  // Only XU_MESERR counts: XU_MESERR0 writes a line uncounted, and XU_MES goes to the screen.
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 1);
}

}  // namespace
}  // namespace vdtest
