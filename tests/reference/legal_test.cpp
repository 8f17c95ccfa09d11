// Constants and interval functions: values by kind, both sides of every
// bound, the inverse of a progressive scale, dictionary-based codes and the
// messages of each failure.
#include <cmath>

#include "framework/session/hend.h"
#include "reference/dict/dict.h"
#include "reference/rates/legal.h"
#include "tests/reference/part_fixture.h"

namespace vd::test {
namespace {

// Seeds constants of every kind. The three D rows point at dictionary rubrics, and "Fara rubrica"
// has no rubric in dict.
class LegalTest : public RefDataTest {
 protected:
  void SetUp() override {
    RefDataTest::SetUp();
    add_table(schema::dict());
    add_table(schema::cf());
    add_table(schema::funi());
    add_rows("cf", {
        {{"COD", xb::Value("SCADENTA-C")}, {"TIP", xb::Value("C")}, {"VALOARE", num(30)}},
        {{"COD", xb::Value("COTA")}, {"TIP", xb::Value("C")}, {"VALOARE", num(12.3456)}},
        {{"COD", xb::Value("CODCAEN")}, {"TIP", xb::Value("O")}, {"VALCOD", xb::Value("4690")}},
        {{"COD", xb::Value("FIX")}, {"TIP", xb::Value("F")}},
        {{"COD", xb::Value("INTREG")}, {"TIP", xb::Value("I")}},
        {{"COD", xb::Value("PROGRESIV")}, {"TIP", xb::Value("P")}},
        {{"COD", xb::Value("GOL")}, {"TIP", xb::Value("F")}},
        {{"COD", xb::Value("Moneda")}, {"TIP", xb::Value("D")}, {"VALCOD", xb::Value("EUR")}},
        {{"COD", xb::Value("Moneda lunga")}, {"TIP", xb::Value("D")}, {"VALCOD", xb::Value("EURO")}},
        {{"COD", xb::Value("Fara rubrica")}, {"TIP", xb::Value("D")}, {"VALCOD", xb::Value("X1")}},
    });
    // FIX has decimal intervals that meet at 1000. INTREG has whole intervals with a step from
    // 1000 to 1001. PROGRESIV's rows agree at 1000: 0 + 10% of 1000 = 100 = CFIX of the upper row.
    add_rows("funi", {
        interval("FIX", 0, 1000, 10, 0),       interval("FIX", 1000, 5000, 20, 0),
        interval("INTREG", 0, 1000, 1, 0),     interval("INTREG", 1001, 5000, 2, 0),
        interval("PROGRESIV", 1000, 5000, 100, 20),  // stored out of order on purpose
        interval("PROGRESIV", 0, 1000, 0, 10),
    });
    // "Moneda" is padded to 12 characters, the length of "Moneda lunga".
    add_rows("dict", {
        term("Moneda      ", "EUR", 3, "Euro"),
        term("Moneda      ", "RON", 3, "Leu"),
        term("Moneda lunga", "EURO", 4, "Euro"),
    });
  }

  static Row interval(const char* code, double lo, double hi, double fixed, double percent) {
    return {{"COD", xb::Value(code)}, {"ARGI", num(lo)}, {"ARGS", num(hi)},
            {"CFIX", num(fixed)},     {"CPRO", num(percent)}};
  }
  static Row term(const char* rubric, const char* code, int width, const char* name) {
    return {{"RUB", xb::Value(rubric)}, {"TERM", xb::Value(code)}, {"LUNG", num(width)},
            {"UPPER", xb::Value(true)}, {"TIP", xb::Value("M")},   {"DEN", xb::Value(name)}};
  }

  // COFCT with an error variable: the value as text ("err" on failure).
  std::pair<xb::Value, std::string> cofct(const char* code, xb::Value arg, std::optional<int> dec = {}) {
    // err starts as "?" so that a call which never writes it fails the check instead of passing as
    // "".
    std::string err = "?";
    xb::Value v = COFCT(xb::Value(code), arg, dec, &err);
    return {v, err};
  }
};

TEST_F(LegalTest, IntervalFunctionsOnBothSidesOfEachBound) {
  struct Case {
    const char* code;
    double arg;
    double value;
  };
  // PROGRESIV adds CFIX to CPRO percent of the part above ARGI. At 3000 that is 100 + 20% of 2000
  // = 500; at 1000.5 it is 100 + 0.1 = 100.1; at 500 it is 10% of 500 = 50.
  const std::vector<Case> cases = {
      // Decimal intervals: the upper bound belongs to the next row.
      {"FIX", 0, 10},        {"FIX", 999.99, 10},   {"FIX", 1000, 20},   {"FIX", 4999.99, 20},
      // Whole intervals: both bounds belong to their row.
      {"INTREG", 0, 1},      {"INTREG", 1000, 1},   {"INTREG", 1001, 2}, {"INTREG", 5000, 2},
      // Progressive: the rows agree at the joint; the first row decides.
      {"PROGRESIV", 0, 0},   {"PROGRESIV", 500, 50}, {"PROGRESIV", 1000, 100},
      {"PROGRESIV", 1000.5, 100.1}, {"PROGRESIV", 3000, 500}, {"PROGRESIV", 5000, 900},
  };
  for (const Case& c : cases) {
    auto [v, err] = cofct(c.code, num(c.arg));
    EXPECT_EQ(err, "") << c.code << " " << c.arg;
    ASSERT_TRUE(v.is_number()) << c.code;
    EXPECT_NEAR(v.n(), c.value, 1e-9) << c.code << " " << c.arg;
  }
}

TEST_F(LegalTest, ConstantsCodesAndRounding) {
  EXPECT_EQ(cofct("SCADENTA-C", {}).first.n(), 30);
  EXPECT_NEAR(cofct("COTA", {}).first.n(), 12.3456, 1e-9);
  // With 2 decimals, 12.3456 rounds to 12.35, and with 0 decimals PROGRESIV's 100.1 rounds to 100.
  // Codes come back padded to 15 characters.
  EXPECT_NEAR(cofct("COTA", {}, 2).first.n(), 12.35, 1e-9);
  EXPECT_NEAR(cofct("PROGRESIV", num(1000.5), 0).first.n(), 100, 1e-9);
  auto [code, err] = cofct("CODCAEN", {});
  EXPECT_EQ(code.str(), "4690           ");
  EXPECT_EQ(err, "");
  EXPECT_EQ(cofct("Moneda", {}).first.str(), "EUR            ");
}

TEST_F(LegalTest, FailuresGiveZeroAndTheirMessage) {
  struct Case {
    xb::Value code;
    xb::Value arg;
    const char* err;
  };
  // Every failure gives 0 and a message. A numeric code fails, as does an unknown code and a text
  // argument. So do 5000 for FIX, whose upper bound belongs to no next row, -1 below all rows,
  // 1000.5 in INTREG's gap, and GOL with no intervals.
  const std::vector<Case> cases = {
      {num(1), {}, "COFCT() - argument eronat !"},
      {xb::Value("LIPSA"), {}, "COFCT(), LIPSA - constanta/functie inexistenta !"},
      {xb::Value("FIX"), xb::Value("100"), "COFCT(), FIX - apel eronat !"},
      {xb::Value("FIX"), num(5000), "COFCT(), FIX - argument in afara limitelor !"},
      {xb::Value("FIX"), num(-1), "COFCT(), FIX - argument in afara limitelor !"},
      {xb::Value("INTREG"), num(1000.5), "COFCT(), INTREG - argument in afara limitelor !"},
      {xb::Value("GOL"), num(1), "COFCT(), GOL - cod functie eronat !"},
  };
  for (const Case& c : cases) {
    std::string err;
    xb::Value v = COFCT(c.code, c.arg, std::nullopt, &err);
    EXPECT_EQ(err, c.err);
    ASSERT_TRUE(v.is_number());
    EXPECT_EQ(v.n(), 0);
  }
  // CALC_FLD keeps the trimmed field name "SUMA", and later COFCT messages are prefixed with "Cimp
  // SUMA: ".
  CALC_FLD("  SUMA  ");
  std::string err;
  COFCT(xb::Value("LIPSA"), {}, std::nullopt, &err);
  EXPECT_EQ(err, "Cimp SUMA: COFCT(), LIPSA - constanta/functie inexistenta !");
}

TEST_F(LegalTest, InverseOfAProgressiveScale) {
  double diff = -1, gross = -1;
  std::string err = "?";
  // The inverse finds the gross whose value minus the function gives the argument: 3000 - 500 =
  // 2500, and 500 - 50 = 450.
  EXPECT_TRUE(FUNI_INVCALC(xb::Value("PROGRESIV"), num(2500), &diff, &gross, &err));
  EXPECT_EQ(gross, 3000);
  EXPECT_EQ(diff, 500);
  EXPECT_EQ(err, "");
  EXPECT_TRUE(FUNI_INVCALC(xb::Value("PROGRESIV"), num(450), &diff, &gross, &err));
  EXPECT_EQ(gross, 500);
  EXPECT_EQ(diff, 50);
  const std::vector<std::pair<std::pair<const char*, xb::Value>, const char*>> failures = {
      {{"PROGRESIV", num(100000)}, "argument in afara limitelor !"},
      {{"GOL", num(10)}, "cod functie eronat !"},
      {{"PROGRESIV", xb::Value("10")}, "apel eronat !"},
  };
  // Each failure returns false and zeroes diff and gross, which still hold 500 and 50 from the
  // last success.
  for (const auto& [call, message] : failures) {
    EXPECT_FALSE(FUNI_INVCALC(xb::Value(call.first), call.second, &diff, &gross, &err));
    EXPECT_EQ(err, message);
    EXPECT_EQ(diff, 0);
    EXPECT_EQ(gross, 0);
  }
}

TEST_F(LegalTest, DictionaryCodes) {
  std::string name, err;
  // CODICT gives the code trimmed, unlike COFCT, and the name padded to 40 characters: "Euro" plus
  // 36 blanks. A C constant has no code, so the result is nil with no message.
  EXPECT_EQ(CODICT(xb::Value("Moneda"), &name, &err).str(), "EUR");
  EXPECT_EQ(name, "Euro" + std::string(36, ' '));
  EXPECT_EQ(err, "");
  EXPECT_EQ(CODICT(xb::Value("Moneda lunga"), &name, &err).str(), "EURO");
  EXPECT_EQ(err, "");
  // The rubric is gone: the stored code comes back as it is.
  EXPECT_EQ(CODICT(xb::Value("Fara rubrica"), &name, &err).str(), "X1             ");
  EXPECT_EQ(err, "CoDict(), Fara rubrica - Rubrica inexistenta !");
  EXPECT_TRUE(CODICT(xb::Value("COTA"), &name, &err).is_nil());
  EXPECT_EQ(err, "");
  CODICT(xb::Value("LIPSA"), &name, &err);
  EXPECT_EQ(err, "CoDict(), LIPSA - constanta/functie inexistenta !");
  CODICT(num(3), &name, &err);
  EXPECT_EQ(err, "CoDict() - argument eronat !");
}

// The script calls pass E, D and G by reference with @, so they are made private first.
TEST_F(LegalTest, ScriptNamesAndLookups) {
  program().make_private("E", xb::Value());
  program().make_private("D", xb::Value());
  program().make_private("G", xb::Value());
  EXPECT_EQ(program().eval("COFCT('PROGRESIV', 3000, 0, @E)").n(), 500);
  EXPECT_EQ(var_text("E"), "");
  // The empty third argument skips the decimals.
  EXPECT_EQ(program().eval("COFCT('LIPSA', 1, , @E)").n(), 0);
  EXPECT_EQ(var_text("E"), "COFCT(), LIPSA - constanta/functie inexistenta !");
  EXPECT_TRUE(program().eval("FUNI_INVCALC('PROGRESIV', 2500, @D, @G, @E)").logical());
  EXPECT_EQ(var_number("G"), 3000);
  EXPECT_EQ(program().eval("CALC_FLD(' TOTAL ')").str(), "TOTAL");
  // Called with no argument, CALC_FLD gives the name kept by the previous call, already trimmed.
  EXPECT_EQ(program().eval("CALC_FLD()").str(), "TOTAL");
  EXPECT_EQ(program().eval("CF_NUME('P')").str(), "Functie cu cota progresiva");
  EXPECT_EQ(program().eval("CF_NUME('X')").str(), "");
  // The lookups want their table open; a code alone lands on the first row.
  ASSERT_TRUE(H_USEALIAS({"cf", "funi"}, xb::Value(), "", 0));
  // cf keys are padded to 12 characters. A PROGRESIV key alone lands on the interval with ARGI 0,
  // though that row was stored second. Adding STR(1000, 15, 2) reaches the row starting at 1000,
  // whose CFIX is 100.
  EXPECT_TRUE(program().eval("VF_CF('FIX         ')").logical());
  EXPECT_FALSE(program().eval("VF_CF('NU          ')").logical());
  EXPECT_TRUE(program().eval("VF_FUNI('PROGRESIV   ')").logical());
  EXPECT_EQ(program().eval("funi->ARGI").n(), 0);
  EXPECT_TRUE(program().eval("VF_FUNI('PROGRESIV   ' + STR(1000, 15, 2))").logical());
  EXPECT_EQ(program().eval("funi->CFIX").n(), 100);
  H_CLOSEALIAS({"cf", "funi"});
}

TEST_F(LegalTest, PicturesFromTheStructure) {
  int cf = catalog_entry("cf"), funi = catalog_entry("funi");
  // Pictures follow the field structure: VALOARE has 10 integer and 4 decimal digits, ARGI has 12
  // and 2, and kind "I" drops the decimals.
  EXPECT_EQ(CF_FUNI_PICT(cf, "VALOARE"), "9999999999.9999");
  EXPECT_EQ(CF_FUNI_PICT(funi, "ARGI"), "999999999999.99");
  EXPECT_EQ(CF_FUNI_PICT(funi, "ARGI", "I"), "999999999999");
  cf_funi_pict_reset();
  // A missing field ends the program with a ProgramEnd whose message names the table's file and
  // the field.
  try {
    CF_FUNI_PICT(cf, "LIPSA");
    ADD_FAILURE() << "a missing field did not end the program";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "structura in " + catalog_file_name(cf) + ", cimpul LIPSA lipseste !");
  }
}

}  // namespace
}  // namespace vd::test
