// The postings buffer's browse in the second program: its listing menu
// offers the export only outside the simplified mode, read from the
// program's own parameters.
#include "tests/documents/cexp/cexp_fixture.h"
#include "tests/vdremo/simplified/second_program.h"
#include "vdremo/vdremo.h"

namespace vd::reftest {
namespace {

class CexpSimplified : public CexpUiTest {
 protected:
  void TearDown() override {
    vdremo::reset_switches();
    CexpUiTest::TearDown();
  }
};

TEST_F(CexpSimplified, TheListingOffersTheExportOnlyOutsideTheSimplifiedMode) {
  for (const bool simplified : {false, true}) {
    SCOPED_TRACE(simplified);
    ASSERT_NO_FATAL_FAILURE(open_cexp(true, march_entries(),
                                      std::string("[VDREMO]\r\nSIMPLIFICAT = \"") + (simplified ? "DA" : "NU") + "\"\r\n"));
    test::second_programs_own(rt().registry(), "X_FSIMPL");
    vdremo::reset_switches();
    run("", "", {"Right Right Right Right Enter"});
    EXPECT_NE(kept(2).find("Listare inregistrari"), std::string::npos) << kept(2);
    EXPECT_EQ(kept(2).find("Export in Excel") != std::string::npos, !simplified) << kept(2);
    if (!simplified) close_program();
  }
}

}  // namespace
}  // namespace vd::reftest
