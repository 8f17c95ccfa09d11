/*
 * Tests how CONTARE formulas post records into cexp1. The fixture sets the document variables.
 * post() compiles a text, runs its #RIND section with cexp1 selected and returns the records
 * written, which are then removed so each case starts empty. rec() renders an expected record in
 * the same padded form, and the HOOKS variable is compared per case.
 */
#include <gtest/gtest.h>

#include "documents/accounts/formula.h"
#include "tests/documents/accounts/formula_fixture.h"

namespace vd {
namespace {

using test::FormulaFixture;

// One cexp1 record as the fixture shows it: the columns padded to their
// widths, VAL as STR(VAL, 15, 3).
std::string rec(const std::vector<std::string>& c, double val) {
  // Fifteen columns in stored order. A width of 0 leaves a value unpadded: the date, and VAL at
  // index 9, which is written with STR(VAL, 15, 3). k indexes c while skipping VAL, so c lists the
  // other 14 columns.
  static const size_t widths[] = {5, 5, 6, 0, 40, 11, 3, 11, 3, 0, 50, 50, 11, 11, 10};
  std::string out;
  for (size_t i = 0, k = 0; i < 15; ++i) {
    if (i) out += "|";
    if (i == 9) {
      out += xb::str_number(val, 15, 3);
      continue;
    }
    std::string s = k < c.size() ? c[k] : "";
    ++k;
    if (widths[i]) s.resize(widths[i], ' ');  // a date shows as it is
    out += s;
  }
  return out;
}

class FormulaContareTest : public FormulaFixture {
 protected:
  FormulaContareTest() {
    open_cexp1();
    (void)test::work_areas().select(1);
    // CEXP_CENTDB and CEXP_CENTCR each hold two prefix lists. As the centre cases show, 6023 gets
    // CC1 while 6071, under 607, and a line with a unit do not; CEXP_CENTUM .T. lets a line with a
    // unit get it.
    rt.exec("NR := '000123', DT := STOD('20260305'), X_SUBOP := 'MR-I', CEXP_CENTRU := 'CC1', "
            "CEXP_CENTDB := {{'6'}, {'607'}}, CEXP_CENTCR := {{}, {}}, CEXP_CENTUM := .F., "
            "CEXP_CONTNRCMD := .F., CEXP_NRCMD := 'CMD7'");
  }

  // Compiles a CONTARE text and runs its "#RIND" with cexp1 selected, as
  // the posting run does; the records appended (then removed) and the
  // count, or the compile fault.
  std::vector<std::string> post(const std::string& text, int* count = nullptr) {
    formula::Fault fault;
    formula::ScriptPtr s = formula::compile(rt, text, FormulaKind::Contare, &fault);
    // A compile fault comes back as the only string, so a case can expect it.
    if (!s) return {"fault: " + fault.text};
    bool abandoned = false;
    int n = 0;
    // cexp1 is selected for the run as in the posting run; n is the count of records appended.
    EXPECT_TRUE(rt.fields()->with_alias("cexp1", [&] { n = formula::run(rt, *s, *s->find("#RIND"), &abandoned); }));
    if (count) *count = n;
    std::vector<std::string> out = cexp1_lines();
    (void)test::fixture_table("cexp1")->zap();
    return out;
  }
};

TEST_F(FormulaContareTest, AccountingLinesAsStored) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> records;
    std::string hooks;
  } rows[] = {
      {"all twelve columns, value rounded to 2 decimals",
       "'MR';'NIR';NR;DT;'Marfa';'371';'401';1234.567;'Marfuri';'Furnizori';'C1';'C2'",
       {rec({"MR", "NIR", "000123", "20260305", "Marfa", "371", "", "401", "", "Marfuri", "Furnizori", "C1",
             "C2"},
            1234.57)},
       "CEXP1 |CEXP1R|"},
      {"value 0: nothing", "'MR';;;;;'371';'401';0.004", {}, ""},
      {"no account: nothing", "'MR';;;;;'';'   ';5", {}, ""},
      {"fewer expressions: the value defaults to 0", "'MR';;;;;'371'", {}, ""},
      {"account of 14 characters: unit, 3 decimals", "'MR';;;;;'371.01     BUC';'';1.23456",
       {rec({"MR", "", "", "", "", "371.01", "BUC", "", ""}, 1.235)}, "CEXP1 |CEXP1R|"},
      {"default centres by the prefix lists",
       "'MR';;;;;'6023';'401';10\n'MR';;;;;'6071';'401';20\n'MR';;;;;'6023       KG ';'401';30",
       {rec({"MR", "", "", "", "", "6023", "", "401", "", "", "", "CC1", ""}, 10),
        rec({"MR", "", "", "", "", "6071", "", "401", ""}, 20),
        rec({"MR", "", "", "", "", "6023", "KG", "401", ""}, 30)},
       "CEXP1 |CEXP1R|CEXP1 |CEXP1R|CEXP1 |CEXP1R|"},
      {"centre expressions read the stored columns",
       "'MR';;;;;'371';'401';10;;;TRIM(CONTDB) + '*';TRIM(CONTCR) + '/' + UMCR",
       {rec({"MR", "", "", "", "", "371", "", "401", "", "", "", "371*", "401/"}, 10)}, "CEXP1 |CEXP1R|"},
      {"a line continues on deeper lines",
       "#RIND\n    'MR';'NIR';\n        NR;;;\n      '371';'401';\n     7",
       {rec({"MR", "NIR", "000123", "", "", "371", "", "401", ""}, 7)}, "CEXP1 |CEXP1R|"},
  };
  // Values round to 2 decimals, 1234.567 to 1234.57, so 0.004 becomes 0 and writes nothing. A
  // 14-character account splits into its first 11 characters and a 3-character unit, and its value
  // keeps 3 decimals, 1.23456 to 1.235.
  for (const Row& r : rows) {
    // HOOKS is cleared per case, so each case compares only its own entries.
    rt.assign("HOOKS", xb::Value(""));
    std::vector<std::string> got;
    try {
      got = post(r.text);
    } catch (const xb::ScriptError& e) {
      got = {std::string("error: ") + e.what()};
    }
    EXPECT_EQ(got, r.records) << r.name;
    EXPECT_EQ(var("HOOKS"), r.hooks) << r.name;
  }
}

TEST_F(FormulaContareTest, FixedOrderOfEvaluation) {
  std::string text;
  const char* tags = "123456789ABC";
  const char* values[] = {"'MR'", "'T'", "'N'", "DT", "'R'", "'371'", "'401'", "5", "'a'", "'b'", "'c'", "'d'"};
  // Each expression appends its tag to LOG before yielding its value.
  for (int i = 0; i < 12; ++i)
    text += std::string(i ? ";" : "") + "(LOG += '" + tags[i] + "', " + values[i] + ")";
  int count = 0;
  EXPECT_EQ(post(text, &count).size(), 1u);
  EXPECT_EQ(count, 1);
  // The accounts and the value (6, 7, 8) go first, then 1 to 5, then 9 and A to C.
  EXPECT_EQ(var("LOG"), "678123459ABC");
  rt.assign("LOG", xb::Value(""));
  // A line that appends nothing evaluates only the accounts and the value.
  std::string zero = text;
  // Turning the value 5 into 0 means the line writes nothing, and evaluation stops after 678.
  zero.replace(zero.find("', 5)"), 5, "', 0)");
  EXPECT_TRUE(post(zero, &count).empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(var("LOG"), "678");
}

TEST_F(FormulaContareTest, OrderNumberAndHooksByDocumentKind) {
  // CEXP_CONTNRCMD .T. puts CMD7 in the last column. The second hook follows X_SUBOP: MR-I gave
  // CEXP1R, MV-R gives CEXP1V, MI-S gives CEXP1I and XX gives none.
  rt.exec("CEXP_CONTNRCMD := .T., X_SUBOP := 'MV-R'");
  EXPECT_EQ(post("'MV';;;;;'4111';'707';2"),
            (std::vector<std::string>{rec({"MV", "", "", "", "", "4111", "", "707", "", "", "", "", "", "CMD7"}, 2)}));
  EXPECT_EQ(var("HOOKS"), "CEXP1 |CEXP1V|");
  rt.exec("CEXP_CONTNRCMD := .F., X_SUBOP := 'MI-S', HOOKS := ''");
  post("'MI';;;;;'5311';'4111';2");
  EXPECT_EQ(var("HOOKS"), "CEXP1 |CEXP1I|");
  rt.exec("X_SUBOP := 'XX', HOOKS := '', CEXP_CENTUM := .T., CEXP_CENTCR := {{'7'}, {}}");
  EXPECT_EQ(post("'MV';;;;;'4111';'707        BUC';2"),
            (std::vector<std::string>{rec({"MV", "", "", "", "", "4111", "", "707", "BUC", "", "", "", "CC1"}, 2)}));
  EXPECT_EQ(var("HOOKS"), "CEXP1 |");
}

TEST_F(FormulaContareTest, AccountThatIsNoTextIsAnError) {
  try {
    // An account given as the number 371 raises a data-type error naming CONTDB, and cexp1 stays
    // empty.
    post("'MR';;;;;371;'401';5");
    FAIL() << "no error";
  } catch (const xb::ScriptError& e) {
    EXPECT_EQ(e.error.gencode, xb::EG_DATATYPE);
    EXPECT_EQ(e.error.operation, "CONTDB");
  }
  EXPECT_TRUE(cexp1_lines().empty());
}

}  // namespace
}  // namespace vd
