// The commands' listing printed to a listing file through the print dialog.
#include "framework/data/schema.h"
#include "framework/session/access.h"
#include "reference/functions.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// Registers the reference functions, then seeds one application row plus one printer row and one
// paper row, both marked USED "U1", for the print path to read.
class GcmdPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    register_reference_functions(rt.registry());
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
  }
  // Resets the access state that printing leaves behind, so later tests start from the default.
  ~GcmdPrintTest() override { reset_access_state(); }
};

// Two commands cover both states: RUND has both explanation lines and DESCH true, X_CONT has no
// explanations and DESCH false.
TEST_F(GcmdPrintTest, TheListingShowsEveryCommandWithItsExplanationsAndState) {
  add_table(schema::gcmd(), "");
  add_rows("gcmd", {{{"COD", Value("RUND")}, {"NUME", Value("Rotunjiri")}, {"APLIC", Value("Mt")},
                     {"DESCH", Value(true)}, {"EXPL1", Value("Prima explicatie")}, {"EXPL2", Value("A doua")}},
                    {{"COD", Value("X_CONT")}, {"NUME", Value("Contare")}, {"DESCH", Value(false)}}});
  // GCMD_PRINT reads the table already open, so it is opened here first.
  EXPECT_TRUE(H_USEALIAS("gcmd", Value(), "", 0));
  // Queued keys answer the print dialog with DISC, which sends the listing to a .LST file under
  // dir + "LISTE".
  keys("\"DISC\" Enter");
  EXPECT_EQ(show(rt.eval("GCMD_PRINT()")), ".T.");
  std::string got;
  for (const auto& e : fs::directory_iterator(dir + "LISTE"))
    if (e.path().extension() == ".LST") got = slurp(e.path().string());
  // The explanation column is 50 wide: "Prima explicatie" is 16 characters plus 34 blanks,
  // matching "Explicatii" (10) plus 40 blanks in the header, so "D" lands under "Desch?".
  const std::string pad50(34, ' ');
  // Each row ends where Desch? begins at column 96: X_CONT gives 6 + 7 + 83 = 96, as RUND gives 6
  // + 30 + 10 + 50.
  for (const std::string& line :
       {std::string("Cod   Denumire                      Aplicatii Explicatii") + std::string(40, ' ') + "Desch?",
        "RUND  Rotunjiri                     Mt        Prima explicatie" + pad50 + "D     \r\n",
        std::string(68, ' ') + "A doua",
        "X_CONTContare" + std::string(83, ' ') + "N     \r\n"})
    EXPECT_NE(got.find(line), std::string::npos) << line << "\n" << visible(got);
}

}  // namespace
}  // namespace vd::test
