// Pick lists and existence tests on the demo database: the trip sheets (N6)
// name their vehicle in N5, which has a default pick-list window, and their
// driver among the persons; the numbering-range picker views a range
// through the ranges' own record window.
#include <algorithm>

#include "framework/data/journal_gate.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "tests/support/userfile_db.h"
#include "userfiles/model/sal.h"
#include "userfiles/pick/pick.h"

namespace vd::picktest {
namespace {

using V = xb::Value;
using reftest::rt;

class DemoPickTest : public vdtest::UserfileDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UserfileDbTest::SetUp());
    sal::forget_hlp_definitions();
    ASSERT_TRUE(H_USEALIAS("n6", V(), "S"));
    ASSERT_GT(select_kind("N6"), 0);
  }
  void TearDown() override {
    sal::forget_hlp_definitions();
    sal::forget_descriptors();
    UserfileDbTest::TearDown();
  }
};

TEST_F(DemoPickTest, TheTripSheetsReferencesChooseTheirTests) {
  const auto& referenced = sal::READ_HLP_DEFINITIONS();
  for (const std::pair<std::string, int>& kind : {std::pair<std::string, int>{"n5  ", 2}, {"x2  ", 2}, {"n6  ", 3}})
    EXPECT_NE(std::find(referenced.begin(), referenced.end(), kind), referenced.end()) << kind.first;
  struct Case {
    const char* field;
    const char* value;
    const char* refusal;
  } cases[] = {
      {"N6A0", "B-202-ALF", ""},
      {"N6A0", "B-999-XYZ", "Autovehicul inexistent !"},
      {"N6A3", "P0002", ""},
      {"N6A3", "P9999", "Persoana inexistenta !"},
  };
  const int current = sal::X_INDEX();
  for (const Case& c : cases) {
    EXPECT_EQ(sal::valn_message(V(std::string(c.field)), V(std::string(c.value))), c.refusal) << c.field << " " << c.value;
    EXPECT_EQ(sal::X_INDEX(), current);
  }
}

// F1 on the vehicle of a trip sheet opens the vehicles' default pick list
// and types the plate chosen, with Enter, into the input.
TEST_F(DemoPickTest, AVehiclePickedOnTheConsoleIsTypedIntoTheTripSheet) {
  rt().make_private("N6A0", V(std::string(10, ' ')));
  then({"F1", "Down", "Enter"});
  rt().eval("H_POPUPWINDOW(H_NEWGETWINDOW('', 2, 2, 6, 60, 'Foaie', NIL, {GETNEW(1, 2, {|x| IIF(x == NIL, N6A0, "
            "N6A0 := x)}, 'N6A0', NIL, NIL, {|| SAL_VALN('N6A0', N6A0)}, '', {|| SAL_HLPGN('N6A0')})}))");
  EXPECT_EQ(xb::text::rtrim(rt().var("N6A0")->str()), "B-202-ALF");
  for (const char* shown : {"Autovehicule", "Nr.inmatriculare", "Marca si modelul", "Dacia Logan"})
    EXPECT_NE(seen_.find(shown), std::string::npos) << shown << "\n" << seen_;
}

// Alt V in the numbering-range picker shows the range the list stands on
// in the ranges' record window; the series chosen afterwards is typed and
// the trip sheets are the current user file again.
TEST_F(DemoPickTest, AltVInTheRangePickerShowsTheRangeInItsRecordWindow) {
  const int current = sal::X_INDEX();
  then({"Alt-V", "Esc", "Enter"});
  EXPECT_TRUE(rt().eval("HLP_NRRS({STOD('20260315'), 'MV', 'FACT ', 'AVZ'}, .F.)").logical());
  for (const char* shown : {"VIZUALIZARE PLAJA DE NUMEROTARE / Plaja de numerotare", "Serie               : AVZ",
                            "Nr.factura sfirsit  : 009999", "Explicatii          : Avize de insotire a marfii"})
    EXPECT_NE(seen_.find(shown), std::string::npos) << shown << "\n" << seen_;
  std::vector<int> typed;
  for (int k; (k = con::console().inkey(con::Wait::none())) != 0;) typed.push_back(k);
  EXPECT_EQ(typed, (std::vector<int>{con::K_CTRL_Y, 'A', 'V', 'Z'}));
  EXPECT_EQ(sal::X_INDEX(), current);
}

// The vehicles' second pick list, "by make", starts on its make column and
// lists in the make's index order: with the first plate's make renamed to
// sort last, Home in the list reaches the Ford, not the first plate.
TEST_F(DemoPickTest, TheVehiclesByMakeListFollowTheMakesOrder) {
  ASSERT_TRUE(H_USEALIAS("n5", V(), "S"));
  ASSERT_GT(select_kind("N5"), 0);
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(rt().eval("(DBSELECTAREA('N5'), DBSETORDER(1), DBSEEK('B-101-ALF'), RLOCK(), FIELDPUT(FIELDPOS('SN5A2'), 'Volvo XC40'), DBCOMMIT(), "
                          "DBUNLOCK(), FOUND())").logical());
  }
  const V menu = sal::SAL_HLPFM(V("N5"));
  ASSERT_TRUE(menu.is_block());
  then({"Down", "Enter", "Home", "Enter"});
  EXPECT_TRUE(eval_action(menu).logical());
  std::vector<int> typed;
  for (int k; (k = con::console().inkey(con::Wait::none())) != 0;) typed.push_back(k);
  const std::vector<int> ford{con::K_CTRL_Y, 'B', '-', '2', '0', '2', '-', 'A', 'L', 'F'};
  EXPECT_EQ(std::vector<int>(typed.begin(), typed.begin() + std::min(typed.size(), ford.size())), ford) << seen_;
  EXPECT_NE(seen_.find("Autovehicule dupa marca"), std::string::npos) << seen_;
  const size_t ford_row = seen_.rfind("Ford Transit"), volvo_row = seen_.rfind("Volvo XC40");
  ASSERT_NE(volvo_row, std::string::npos) << seen_;
  EXPECT_LT(ford_row, volvo_row) << seen_;
}

}  // namespace
}  // namespace vd::picktest
