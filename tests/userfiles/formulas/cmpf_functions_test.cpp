// What other families and stored formulas call: the existence test, the
// lists of a packed row, the export titles and the printed forms.
#include "tests/userfiles/formulas/formulas_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

using CmpfFunctions = FormulasTest;

// Evaluates script text in the program's runtime and dereferences the result, so a value passed
// back by reference reads as its value.
Value eval(const std::string& text) { return vd::nl::rt().eval(text).deref(); }

// Collects an array's elements as strings; a non-text element becomes "<not text>" so it shows in
// a failed assertion, and a non-array yields an empty vector.
std::vector<std::string> texts(const Value& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const Value& e : v.arr()) out.push_back(e.deref().is_string() ? e.deref().str() : "<not text>");
  return out;
}

TEST_F(CmpfFunctions, ExistenceTestTakesAKeyOrItsBeginningAndLeavesTheRowCurrent) {
  // The key is the field code padded to eight, then the currency; a match leaves cmpf on that row,
  // whose FCALC is read next.
  EXPECT_TRUE(eval("VF_CMPF('X7V1    EUR')").logical());
  EXPECT_EQ(vd::cmpf::text_of(vd::cmpf::table(), "FCALC"), "X7A1");
  // The field code followed by blanks matches any of its calculation formulas.
  EXPECT_TRUE(eval("VF_CMPF('X7V1  ')").logical()) << "the field's calculation formulas";
  EXPECT_FALSE(eval("VF_CMPF('X7V1    USD')").logical());
  // X7V1 has no E9 export rows, so this key fails.
  EXPECT_FALSE(eval("VF_CMPF('X7V1  E9')").logical()) << "no export formulas";
}

TEST_F(CmpfFunctions, ThePackedListsReadFromScripts) {
  // ";" and two braced formulas: the first list empty, the second holds them.
  EXPECT_EQ(texts(eval("CMPE_GETOPER(';{A+1}{B}', 2)"))[0], "A+1");
  EXPECT_EQ(texts(eval("CMPE_GETOPER(';{A+1}{B}', 2)"))[1], "B");
  EXPECT_EQ(texts(eval("CMPE_GETOPER(';{A+1}{B}')"))[0], "");
  // The list comes back with 15 entries even though only three braced pairs are given.
  EXPECT_EQ(texts(eval("CMPE_GETOPER('{A}{}{C}', 1)")).size(), 15u);
  EXPECT_EQ(texts(eval("CMPE_GETOPER('{A}{}{C}', 1)"))[1], "") << "an inner empty pair of braces";
}

TEST_F(CmpfFunctions, TitlesComeFromTheExportFieldsThatTakeAPositionByCimp) {
  // With .F. the titles are bare; with .T. the field's type and size are added, as in "C10" or
  // "N12.2".
  const std::vector<std::string> plain = texts(eval("CMPE_GETTITLE('E9', .F.)"));
  ASSERT_EQ(plain.size(), 15u);
  EXPECT_EQ(plain[0], "Cod articol") << "a formula for the source file's prefix";
  EXPECT_EQ(plain[1], "") << "XCIMP(2) is another function";
  EXPECT_EQ(plain[2], "Cantitate") << "a formula for any value, blanks and case ignored";
  EXPECT_EQ(plain[3], "") << "a formula for another source file";
  EXPECT_EQ(plain[4], "Pret") << "CIMP( after a parenthesis";
  const std::vector<std::string> typed = texts(eval("CMPE_GETTITLE('E9', .T.)"));
  EXPECT_EQ(typed[0], "Cod articol C10");
  EXPECT_EQ(typed[2], "Cantitate N12.2");
  EXPECT_EQ(texts(eval("CMPE_GETTITLE('E2', .F.)")), std::vector<std::string>(15)) << "no export file";
}

TEST_F(CmpfFunctions, CalculationFormulasPrintedForBothFieldLists) {
  // A 90-character USD formula for X7V1, long enough to wrap in both printed forms.
  append_row("cmpf", {{"COMP", Value("X7V1")}, {"TIPF", Value("USD")},
                      {"FCALC", Value(std::string(60, 'a') + std::string(30, 'b'))}});
  const std::string eur = "EUR" + std::string(27, ' ');
  const std::string usd = "USD" + std::string(27, ' ');
  const std::string ron = "RON" + std::string(27, ' ');
  // CMPF_PRINT heads each formula with a "CAL:" line naming its padded currency, then indents the
  // text by ten and breaks it every 50 characters: the 90 characters give 50 a's, then 10 a's and
  // 30 b's.
  EXPECT_EQ(eval("CMPF_PRINT('X7V1')").str(),
            "     CAL: " + eur + " =" + std::string(18, ' ') + "\r\n" + std::string(10, ' ') + "X7A1\r\n" +
            "     CAL: " + ron + " =" + std::string(18, ' ') + "\r\n" + std::string(10, ' ') + "'lei'\r\n" +
            "     CAL: " + usd + " =" + std::string(18, ' ') + "\r\n" + std::string(10, ' ') + std::string(50, 'a') +
            "\r\n" + std::string(10, ' ') + std::string(10, 'a') + std::string(30, 'b'));
  // CMPF_FPRINT puts up to 72 characters after " = " on the currency's line; the remaining 18 b's
  // follow, indented 33, the width of the 30-character currency plus " = ".
  EXPECT_EQ(eval("CMPF_FPRINT('X7V1')").str(),
            eur + " = X7A1\r\n" + ron + " = 'lei'\r\n" + usd + " = " + std::string(60, 'a') + std::string(12, 'b') +
                "\r\n" + std::string(33, ' ') + std::string(18, 'b'));
  EXPECT_EQ(eval("CMPF_PRINT('X7S1')").str(), "") << "a field without formulas";
}

TEST_F(CmpfFunctions, AnExportRowPrintedWithItsTitlesAndBothLists) {
  export_row("X7P1", "E9", "~", "{X7A1}{};{" + std::string(40, 'x') + "}{}{X7V1*2}");
  // Makes the E9 row of X7P1 current, the row that CMPF_EPRINT prints.
  ASSERT_TRUE(eval("VF_CMPF('X7P1  E9')").logical());
  rt().make_public("CTEXT");
  // CTEXT, passed by reference, receives the printed lists; the return value is the row's
  // condition.
  const Value cond = eval("CMPF_EPRINT(CMPE_GETTITLE('E9', .F.), @CTEXT)");
  EXPECT_EQ(vd::nl::rtrim(cond.str()), "~") << "the condition value";
  // Each line holds a title padded to 21, the first list's text in 36 columns, then the second
  // list's; the 40 x's wrap, leaving 4 on a continuation line, and position 2, untitled and empty
  // in both lists, prints no line.
  EXPECT_EQ(eval("CTEXT").str(),
            "Cod articol          " + xb::text::padr("X7A1", 36) + " " + std::string(36, 'x') + "\r\n" +
                std::string(21, ' ') + std::string(36, ' ') + " xxxx\r\n" +
                "Cantitate            " + std::string(36, ' ') + " X7V1*2");
}

}  // namespace
}  // namespace vdtest
