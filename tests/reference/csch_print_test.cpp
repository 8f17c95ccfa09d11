// The rate listings printed to a listing file: by date a sheet of one
// column per currency between the rates in force before and after the
// days listed; by currency a simple list (the revaluation list only of the
// rows with such a rate).
#include "framework/session/access.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/csch.h"
#include "reference/functions.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

using Row = std::vector<std::pair<const char*, Value>>;

Row rate(const char* currency, int y, int m, int d, double op, double rev = 0) {
  return {{"MONEDA", Value(currency)}, {"DATAC", Value(xb::Date::from_ymd(y, m, d))},
          {"CURS", Value::num(op, 12, 6)}, {"CURSREV", Value::num(rev, 12, 6)}};
}

Row currency(const char* code, const char* ord) {
  return {{"RUB", Value("Moneda      ")}, {"TERM", Value(code)}, {"LUNG", Value::num(3)},
          {"UPPER", Value(true)},       {"TIP", Value("M")},    {"ORD", Value(ord)}};
}

class CschPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    register_reference_functions(rt.registry());
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
    add_table(schema::dict(), "");
    add_table(schema::csch(), "");
    add_rows("dict", {currency("EUR", "001"), currency("USD", "002"), currency("GBP", "003"),
                      currency("XAU", "004")});
    add_rows("csch", {rate("EUR", 2024, 2, 28, 4.97, 4.98), rate("USD", 2024, 2, 28, 4.55),
                      rate("EUR", 2024, 3, 1, 4.971), rate("USD", 2024, 3, 4, 4.56, 4.57),
                      rate("GBP", 2024, 3, 4, 5.8), rate("EUR", 2024, 3, 5, 4.972),
                      rate("XAU", 2024, 3, 5, 312.456789)});
  }
  ~CschPrintTest() override { reset_access_state(); }

  // Prints with the rates table open in an order (and a filter) through
  // the dialog to disk; the listing file's text.
  std::string print(const char* function, int order, const std::string& filter = "") {
    EXPECT_TRUE(H_USEALIAS("dict", Value(), "", 0));
    EXPECT_TRUE(H_USEALIAS("csch", Value(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("csch"));
    EXPECT_TRUE(t->set_order(order).ok());
    if (!filter.empty()) {
      EXPECT_TRUE(t->set_filter(filter).ok());
    }
    keys("\"DISC\" Enter");
    EXPECT_TRUE(eval(std::string(function) + "()").logical());
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << function << " wrote no listing file";
    return "";
  }
};

// From 1 March: the first line holds the rates in force on 29 February,
// a day's line only the rates set that day, the last line those in force
// on 5 March; a rate of 100 and more keeps 9 characters.
TEST_F(CschPrintTest, TheSheetByDateShowsEachDaysRatesBetweenTheRatesInForce) {
  const std::string got = print("CSCH_PRINT", 2, "DTOS(DATAC) >= \"20240301\"");
  EXPECT_EQ(visible(got), visible(golden("csch_sheet.lst", got, "reference")));
  EXPECT_NE(got.find("CSCH"), std::string::npos);
}

TEST_F(CschPrintTest, TheListByCurrencyWritesOneRateALine) {
  const std::string ope = print("CSCH_PRINT", 1);
  for (const char* line : {"      1 EUR =  4.972000 LEI", "      1 XAU = 312.45679 LEI", "      1 USD =  4.550000 LEI",
                           "     Curs de schimb operatii    "})
    EXPECT_NE(ope.find(line), std::string::npos) << line << "\n" << visible(ope);
}

TEST_F(CschPrintTest, TheRevaluationListKeepsOnlyRowsWithARevaluationRate) {
  const std::string rev = print("CSCH_PRINTREV", 1);
  for (const char* line : {"      1 EUR =  4.980000 LEI", "      1 USD =  4.570000 LEI", "    Curs de schimb reevaluare   "})
    EXPECT_NE(rev.find(line), std::string::npos) << line << "\n" << visible(rev);
  for (const char* absent : {"GBP", "XAU", "0.000000"})
    EXPECT_EQ(rev.find(absent), std::string::npos) << absent << "\n" << visible(rev);
}

}  // namespace
}  // namespace vd::test
