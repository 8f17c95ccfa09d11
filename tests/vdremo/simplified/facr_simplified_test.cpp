// The issue-lines register in the second program: its simplified mode,
// read from its own parameters, leads with the station's types and
// locations and lists no book values; the program itself offers no view of
// the article or the stock lot.
#include <stdlib.h>

#include "tests/issues/facr/facr_register_fixture.h"
#include "tests/vdremo/simplified/second_program.h"
#include "vdremo/vdremo.h"

namespace vd::facrtest {
namespace {

// A fixture in the second program: its own switches under their names,
// read again from section VDREMO of the parameters (SIMPLIFICAT first).
template <class Base>
class InSecondProgram : public Base {
 protected:
  void TearDown() override {
    vdremo::reset_switches();
    Base::TearDown();
  }
  void second_program(const char* name, bool simplified, const std::string& more = "") {
    test::second_programs_own(rt().registry(), name);
    this->params(std::string("[VDREMO]\r\nSIMPLIFICAT = \"") + (simplified ? "DA" : "NU") + "\"\r\n" + more);
    vdremo::reset_switches();
  }
};

using FacrSimplifiedTest = InSecondProgram<FacrRegisterTest>;
using FacrSimplifiedListTest = InSecondProgram<FacrListTest>;

TEST_F(FacrSimplifiedTest, TheSimplifiedModeKeepsToTheStationsLimits) {
  setenv("STATION", "01", 1);
  second_program("X_FSIMPL", true, "GESTIUNI_01 = {\"D1\"}\r\nTDOC_01 = {\"MVF  FACT\"}\r\n");
  run_register(1, {"Right Right Right Enter"});
  const std::string s = screen_titled("Loturi de iesire [1. Loturi de iesire]");
  expect_in_order(s, {"Tip jrn+tdoc", "Gest", "T.fac", "Nr.fac"}, "simplified");
  EXPECT_NE(s.find("000001"), std::string::npos) << s;
  for (const char* hidden : {"000002", "000004"}) EXPECT_EQ(s.find(hidden), std::string::npos) << hidden << "\n" << s;
  EXPECT_EQ(seen_.find("Liste utilizator"), std::string::npos);
  EXPECT_EQ(seen_.find("Export in Excel"), std::string::npos);
  // The second program views neither the article nor the stock lot.
  second_program("X_VDREMO", true, "GESTIUNI_01 = {\"D1\"}\r\nTDOC_01 = {\"MVF  FACT\"}\r\n");
  run_register(1, {"Right Enter"});
  expect_in_order(seen_, {"Lot de iesire", "Factura/doc.iesire", "Receptie/doc.intrare"}, "second program");
  for (const char* item : {"Articol ", "Lot de intrare/stoc"}) EXPECT_EQ(seen_.find(item), std::string::npos) << item;
}

// Outside the simplified mode the book values are listed; inside they
// are not.
TEST_F(FacrSimplifiedListTest, BookValuesOnlyOutsideTheSimplifiedMode) {
  for (const bool simplified : {false, true}) {
    second_program("X_FSIMPL", simplified);
    const std::string text = print(2);
    EXPECT_EQ(text.find("Val.contabila") != std::string::npos, !simplified) << visible(text);
    EXPECT_NE(text.find("Val.livrare"), std::string::npos);
  }
}

}  // namespace
}  // namespace vd::facrtest
