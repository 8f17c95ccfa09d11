/*
 * Tests the formula text reader and the syntax check. They cover how raw text becomes numbered
 * lines, semicolon lists and classified statements, and which first fault check reports for each
 * formula kind, with its page, line and expression. check returns an optional Fault, which
 * check_message and compile_message turn into the text shown. TDOC_VFSINTAX is the script entry
 * that prints that text to the batch output.
 */
#include <gtest/gtest.h>

#include "documents/accounts/formula.h"
#include "documents/accounts/formula_reader.h"
#include "tests/documents/accounts/formula_fixture.h"

namespace vd {
namespace {

using test::FormulaFixture;

// --- Reading the text ----------------------------------------------------------

TEST(FormulaText, LinesAreNumberedCutAndBroken) {
  // Blank and all-comment lines vanish, and leading blanks move into the column. A comment is cut
  // even inside quotes. A lone \r breaks a line, and \n\r after b counts as one break. The
  // 256-character line is broken after 254 characters, with the rest numbered as the next line.
  // \x1A ends the text.
  std::string text = "  # a\r\n\r\n// all comment\r\n   // indented comment\n#RIND // x\rb//'c//d'\n\r" +
                     std::string(254, 'y') + "zz\n\f   \t \x1A" + "after the end";
  std::vector<formula::Line> lines = formula::read_lines(text);
  std::string shown;
  for (const formula::Line& l : lines)
    shown += std::to_string(l.number) + ":" + std::to_string(l.column) + ":" + l.text + "|";
  EXPECT_EQ(shown, "1:3:# a|5:1:#RIND |6:1:b|7:1:" + std::string(254, 'y') + "|8:1:zz|");
}

TEST(FormulaText, ListsSplitAtEverySemicolon) {
  struct Row {
    const char* list;
    std::vector<std::string> pieces;
  } rows[] = {
      {"", {}},
      {"a", {"a"}},
      {" a ; b", {" a ", " b"}},
      {"a;", {"a"}},
      {"a;;", {"a", ""}},
      {";a", {"", "a"}},
      {"'x;y'", {"'x", "y'"}},
  };
  // Quotes do not protect a semicolon. One trailing empty piece is dropped, but an inner empty
  // piece is kept.
  for (const Row& r : rows) EXPECT_EQ(formula::split_list(r.list), r.pieces) << r.list;
}

TEST(FormulaText, KeywordsInTheirFixedOrder) {
  struct Row {
    const char* text;
    formula::StatementKind kind;
    const char* keyword;
  } rows[] = {
      {"#DACA x", formula::StatementKind::If, "#DACA "},
      {"#DACA", formula::StatementKind::Plain, ""},  // the blank belongs to the keyword
      {"#EXECUTA x", formula::StatementKind::Exec, "#EXECUTA "},
      {"# x", formula::StatementKind::Exec, "# "},
      {"#ABANDONAT", formula::StatementKind::Abandon, "#ABANDON"},
      {"#RINDURI", formula::StatementKind::Header, "#RIND"},
      {"#INCEPUT", formula::StatementKind::Header, "#INCEPUT"},
      {"#SFIRSIT", formula::StatementKind::Header, "#SFIRSIT"},
      {"#daca x", formula::StatementKind::Plain, ""},
      {"'MR';x", formula::StatementKind::Plain, ""},
  };
  for (const Row& r : rows) {
    std::string keyword = "?";
    // keyword starts as ? to show that classify overwrites it, with "" for a plain line. Matching
    // is by prefix and by case, so #ABANDONAT and #RINDURI match, while #daca and #DACA without
    // its blank do not.
    EXPECT_EQ(formula::classify(r.text, &keyword), r.kind) << r.text;
    EXPECT_EQ(keyword, r.keyword) << r.text;
  }
}

// --- The syntax check --------------------------------------------------------------

class FormulaCheckTest : public FormulaFixture {};

TEST_F(FormulaCheckTest, FirstFaultWithItsPosition) {
  const FormulaKind C = FormulaKind::Contare, V = FormulaKind::Validare, I = FormulaKind::Initializare;
  struct Row {
    FormulaKind kind;
    std::string text;
    std::string message;  // "" when the text passes
  } rows[] = {
      {V, "#INCEPUT\n    # N := 0\n#RIND\n    #DACA A > 1\n        # N++\n#SFIRSIT\n    #ABANDON", ""},
      {C, "#RIND\n    'MR';;;;;'371';'401';VAL;;;;\n    'MR';;;;;'4426';\n        '4111';TVA", ""},
      {I, "#ABANDON", ""},
      {C, "#ABANDON", ""},
      {V, "", ""},
      {V, "#DACA ", "EROARE: #DACA  fara parametru. Pag:  1, linia:  1"},
      {V, "\n#EXECUTA    ", "EROARE: #EXECUTA  fara parametru. Pag:  1, linia:  2"},
      {I, "# ", "EROARE: #  fara parametru. Pag:  1, linia:  1"},
      {V, "# a := (", "EROARE: de sintaxa. Pag:  1, linia:  1, expr:  1"},
      {V, "# a := 1;; b := (", "EROARE: de sintaxa. Pag:  1, linia:  1, expr:  3"},
      {V, "#DACA .T.; x := (\n    # a := 1", "EROARE: de sintaxa. Pag:  1, linia:  1, expr:  2"},
      {V, "# LOG += \"a;b\"", "EROARE: de sintaxa. Pag:  1, linia:  1, expr:  1"},
      {V, "# x := 'http://a'", "EROARE: de sintaxa. Pag:  1, linia:  1, expr:  1"},
      {C, "'MR';;;;;'371';'401'", "EROARE: numar insuficient de expresii. Pag:  1, linia:  1"},
      {C, ";;;;;'371';'401';1", "EROARE: expresie vida. Pag:  1, linia:  1, expr:  1"},
      {C, "'MR';;;;;;'401';1", "EROARE: expresie vida. Pag:  1, linia:  1, expr:  6"},
      {C, "'MR';;;;;'371';  ;1", "EROARE: expresie vida. Pag:  1, linia:  1, expr:  7"},
      {C, "'MR';;;;;'371';'401';  ", "EROARE: expresie vida. Pag:  1, linia:  1, expr:  8"},
      {C, "'MR';(;;;;'371';'401';1", "EROARE: de sintaxa. Pag:  1, linia:  1, expr:  2"},
      {V, "#RIND\n    LOG += 'a'", "EROARE: linie de expresii in formule de validare. Pag:  1, linia:  2"},
      {I, "a := 1", "EROARE: linie de expresii in formule de validare. Pag:  1, linia:  1"},
      {V, "#DACA .T.\n  # a := 1", "EROARE: structura. Pag:  1, linia:  2"},
      {V, "#DACA .T.\n    # a := 1\n      # b := 1", "EROARE: structura. Pag:  1, linia:  3"},
      {V, "#RIND\n    # a := 1\n# b := 2", "EROARE: de structura. Pag:  1, linia:  3"},
      {V, "#RIND\n    #SFIRSIT", "EROARE: structura. Pag:  1, linia:  2"},
      {C, "'MR';;;;;'371';\n  #EXECUTA x := 1", "EROARE: structura. Pag:  1, linia:  2"},
      {C, "  'MR';;;;;'371';'401';1", "EROARE: structura. Pag:  1, linia:  1"},
      {V, std::string(150, '\n').append("# ("), "EROARE: de sintaxa. Pag:  2, linia: 51, expr:  1"},
  };
  for (const Row& r : rows) {
    std::optional<formula::Fault> f = formula::check(rt, r.text, r.kind);
    EXPECT_EQ(f ? formula::check_message(*f) : "", r.message) << r.text;
  }
}

TEST_F(FormulaCheckTest, TheCheckShowsTheFaultAndAnswersFalse) {
  EXPECT_TRUE(TDOC_VFSINTAX("# a := 1", FormulaKind::Validare));
  EXPECT_TRUE(batch_lines().empty());
  // A failing check writes its message after *** to the batch output and answers false; the kind
  // may be given as text.
  EXPECT_EQ(rt.eval("TDOC_VFSINTAX(\"'MR';;;;;'371'\", 'contare')").logical(), false);
  ASSERT_EQ(batch_lines().size(), 1u);
  EXPECT_EQ(batch_lines()[0], "*** EROARE: numar insuficient de expresii. Pag:  1, linia:  1");
  // An unknown kind name raises a script error.
  EXPECT_THROW(rt.eval("TDOC_VFSINTAX('# a', 'MODEL')"), xb::ScriptError);
}

TEST_F(FormulaCheckTest, CompileFaultsNameTheScript) {
  formula::Fault f{"de sintaxa.", 205, 3};
  EXPECT_EQ(formula::compile_message(f, FormulaKind::Contare, "MV   FACT A"),
            "de sintaxa. Tip doc:MV   FACT A, pag:  3, linia:  5, expr:  3");
  EXPECT_EQ(formula::compile_message(formula::Fault{"structura.", 99, 0}, FormulaKind::Validare, "MV   FACT A"),
            "structura. Pag:  1, linia: 99");
}

}  // namespace
}  // namespace vd
