// The listing of constants and functions printed to a listing file: one
// block per constant with its texts, its value or interval rows, and the
// rule between blocks.
#include <cstdlib>

#include "framework/session/access.h"
#include "reference/rates/legal.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// Shorthand for a numeric Value.
Value n(double v) { return Value::num(v); }

// Seeds the application row that the access check reads, empty cf and funi tables, and one printer
// row and one paper row marked USED "U1".
class LegalPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    register_legal_functions(rt.registry());
    // The access test reads the application's row.
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_table(schema::cf(), "");
    add_table(schema::funi(), "");
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", n(136)}, {"LEN", n(66)}}});
  }
  // Clears the state kept by CF_FUNI_PICT and the access state, so neither carries over into the
  // next test.
  ~LegalPrintTest() override {
    cf_funi_pict_reset();
    reset_access_state();
  }

  using Row = std::vector<std::pair<const char*, Value>>;
  // Builds a cf row from code, kind and name, followed by any extra fields in the order given.
  static Row constant(const char* code, const char* kind, const char* name, Row extra = {}) {
    Row r{{"COD", Value(code)}, {"TIP", Value(kind)}, {"DENUMIRE", Value(name)}};
    r.insert(r.end(), extra.begin(), extra.end());
    return r;
  }
  // Builds a funi row for one interval: bounds ARGI to ARGS, a fixed part CFIX and a percent CPRO.
  static Row interval(const char* code, double lo, double hi, double fixed, double percent) {
    return {{"COD", Value(code)}, {"ARGI", n(lo)}, {"ARGS", n(hi)}, {"CFIX", n(fixed)}, {"CPRO", n(percent)}};
  }

  // Prints through the dialog to disk and gives the listing file's text.
  std::string print() {
    // funi is opened before cf. CF_PRINT prints from cf, and the interval rows come from funi.
    EXPECT_TRUE(H_USEALIAS("funi", Value(), "", 0));
    EXPECT_TRUE(H_USEALIAS("cf", Value(), "", 0));
    keys("\"DISC\" Enter");
    EXPECT_TRUE(CF_PRINT());
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file";
    return "";
  }
};

TEST_F(LegalPrintTest, EachKindPrintsItsBlockBetweenRules) {
  add_rows("cf", {
      constant("COTA", "C", "Cota de TVA", {{"TLEG", Value("Codul fiscal art. 291")},
                                           {"RVAL", Value("procent")}, {"VALOARE", n(19.5)}}),
      constant("CODCAEN", "O", "Cod CAEN", {{"VALCOD", Value("4690")}}),
      constant("PROGRESIV", "P", "Impozit progresiv", {{"RARG", Value("venit brut")}, {"RVAL", Value("impozit")}}),
      constant("INTREG", "I", "Sporuri pe trepte", {}),
      constant("GOL", "F", "Functie fara intervale", {}),
  });
  add_rows("funi", {
      interval("PROGRESIV", 1000, 5000, 100, 20),
      interval("PROGRESIV", 0, 1000, 0, 10),
      interval("INTREG", 0, 1000, 1, 7),
      interval("INTREG", 1001, 5000, 2, 7),
  });
  const std::string got = print();
  // The whole listing is compared, through visible(), against the reference golden file
  // legal_print.lst.
  EXPECT_EQ(visible(got), visible(golden("legal_print.lst", got, "reference")));
}

// With no constants, the title and column headings still print, but no rule between blocks does.
TEST_F(LegalPrintTest, AnEmptyTableGivesTheHeadingsAlone) {
  const std::string got = print();
  EXPECT_NE(got.find("Lista de constante si functii"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("Cota fixa/ val."), std::string::npos) << visible(got);
  EXPECT_EQ(got.find(" - -"), std::string::npos) << visible(got);
}

// Removing the application's catalog entry makes the access check fail: CF_PRINT gives false and
// writes no .LST file.
TEST_F(LegalPrintTest, WithoutAccessNothingIsPrinted) {
  add_rows("cf", {constant("COTA", "C", "Cota de TVA", {{"VALOARE", n(19)}})});
  catalog_remove(catalog_entry("apl"));
  EXPECT_TRUE(H_USEALIAS("cf", Value(), "", 0));
  EXPECT_FALSE(CF_PRINT());
  for (const auto& e : fs::directory_iterator(dir + "LISTE")) EXPECT_NE(e.path().extension(), ".LST");
}

}  // namespace
}  // namespace vd::test
