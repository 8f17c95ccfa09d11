// The demo's layout lists of the journals: list 04 of the sales journal
// prints layout 1, list 05 exports it with subtotals per operation code,
// both through the general commands their lists run.
#include "tests/vdremt/jurlist/jurlist_fixture.h"
#include "userfiles/filewin/filewin.h"

namespace vdtest {
namespace {

// The lists' general commands are the reports program's own.
class JurListDemoTest : public JurListTest {
 protected:
  void SetUp() override {
    JurListTest::SetUp();
    if (HasFatalFailure()) return;
    rt().assign("H_APPLCODE", Value("t"));
  }
};

TEST_F(JurListDemoTest, List04PrintsTheDemosLayoutOne) {
  open_journal("T2", "Jurnal de vanzari");
  keys("\"DISC\" Enter");
  vd::H_SETBAT(true);
  const vd::AliasGuard tfl({"tfl"}, "SR");
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  run("SAL_PRINT('04')");
  const std::string got = listed();
  ASSERT_FALSE(got.empty()) << (messages().empty() ? "" : messages().back());
  EXPECT_NE(got.find("Jurnal pe coloane - Noiembrie 2026"), std::string::npos) << "the list's name in the title";
  for (const char* text : {"Document", "Client", "Valori", " Operatie TVA: 1Ax", " Total 1Ax: ", " TOTAL:"})
    EXPECT_NE(got.find(text), std::string::npos) << text;
  EXPECT_FALSE(vd::test::listings_in(lists()).empty());
  EXPECT_EQ(vd::test::listings_in(lists()).begin()->first, "T204.LST");
}

TEST_F(JurListDemoTest, List05ExportsTheLayoutWithSubtotals) {
  open_journal("T1", "Jurnal de cumparari");
  // The demo's purchase journal of the fixture is empty: the export still
  // has its headings and a total row.
  rt().make_public("JL_OPENED");
  keys("Esc");  // the viewer RUND opens the file in
  const vd::AliasGuard tfl({"tfl"}, "SR");
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  run("SAL_PRINT('05')");
  const std::string file = temporary("T105_T_" + vd::H_STATID() + ".XML");
  const std::string got = vd::test::slurp(file);
  ASSERT_FALSE(got.empty()) << file;
  EXPECT_NE(got.find("Furnizor"), std::string::npos);
  EXPECT_NE(got.find("Total general:"), std::string::npos);
}

}  // namespace
}  // namespace vdtest
