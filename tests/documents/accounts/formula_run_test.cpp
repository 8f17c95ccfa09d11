/*
 * Compiles formula texts directly and runs their sections in the order the document modules use:
 * #INCEPUT once, #RIND per line, then #SFIRSIT. The test reads back the LOG variable the scripts
 * append to. A table of rows covers section headers, nested #DACA blocks, #ABANDON, splitting on
 * ';' and '//', the 254-column limit and the compile fault messages. Separate tests cover fault
 * page numbering, a non-logical #DACA condition and the flattened statement lists.
 */
#include <gtest/gtest.h>

#include "documents/accounts/formula.h"
#include "tests/documents/accounts/formula_fixture.h"

namespace vd {
namespace {

using test::FormulaFixture;

class FormulaRunTest : public FormulaFixture {
 protected:
  // Compiles the text and runs it over a document of `lines` lines as the
  // document modules do: "#INCEPUT", "#RIND" per line (LINIE set first),
  // "#SFIRSIT"; a refusal ends the document.  Returns the LOG, "refused"
  // appended when "#ABANDON" ran, or the compile fault's message.
  std::string document(FormulaKind kind, const std::string& text, int lines) {
    // The type key given to compile_message appears only in CONTARE messages, as "Tip doc:MR   NIR
    // A" in the last row shows; VALIDARE messages leave it out.
    formula::Fault fault;
    formula::ScriptPtr script = formula::compile(rt, text, kind, &fault);
    if (!script) return "fault: " + formula::compile_message(fault, kind, "MR   NIR  A");
    // Once a section sets this flag, the lambda skips every later section and the line loop stops,
    // so #SFIRSIT is not run after a refusal.
    bool abandoned = false;
    auto section = [&](const char* name) {
      const formula::Section* s = script->find(name);
      if (s && !abandoned) formula::run(rt, *script, *s, &abandoned);
    };
    section("#INCEPUT");
    for (int i = 1; i <= lines && !abandoned; ++i) {
      // LINIE is set before each #RIND so line scripts can index per-line data; over 3 lines it
      // takes 1, 2 and 3.
      rt.assign("LINIE", xb::Value::num(i));
      section("#RIND");
    }
    section("#SFIRSIT");
    return var("LOG") + (abandoned ? " refused" : "");
  }
};

TEST_F(FormulaRunTest, ScriptsLeaveTheirVariablesAndRefusals) {
  // The 17-column prefix, 250 x's and the closing quote make 268 columns. The 236-z row fills
  // exactly 254 (17 + 236 + 1).
  const std::string long_text = "#EXECUTA LOG += '" + std::string(250, 'x') + "'";
  struct Row {
    const char* name;
    FormulaKind kind;
    std::string text;
    int lines;
    std::string expected;
  } rows[] = {
      {"no header: the whole text is #RIND", FormulaKind::Validare, "#EXECUTA LOG += 'a'", 2, "aa"},
      {"three sections in their calling order", FormulaKind::Validare,
       "#INCEPUT\r\n    #EXECUTA LOG += 'i'; N := 0\r\n#RIND\r\n    # N := N + LINIE; LOG += STR(LINIE, 1)\r\n"
       "#SFIRSIT\r\n    #EXECUTA LOG += '=' + LTRIM(STR(N))\r\n",
       3, "i123=6"},
      {"column 1 before the first header never runs", FormulaKind::Validare,
       "#EXECUTA LOG += 'x'\n#RIND\n    #EXECUTA LOG += 'r'", 2, "rr"},
      {"header names count by prefix", FormulaKind::Validare,
       "#RINDURI DOCUMENT\n    #EXECUTA LOG += 'r'\n#SFIRSIT_DOC\n    #EXECUTA LOG += 's'", 2, "rrs"},
      {"nested #DACA", FormulaKind::Validare,
       "#RIND\n    #DACA LINIE > 1\n        #EXECUTA LOG += 'a'\n        #DACA LINIE > 2\n"
       "            #EXECUTA LOG += 'b'\n        #EXECUTA LOG += 'c'\n    #EXECUTA LOG += '.'",
       3, ".ac.abc."},
      {"#DACA uses its first expression only", FormulaKind::Validare,
       "#DACA LINIE == 2; LOG := 'never'\n    #EXECUTA LOG += 'y'", 3, "y"},
      {"#ABANDON under a false #DACA", FormulaKind::Validare,
       "#RIND\n    #DACA .F.\n        #ABANDON\n    #EXECUTA LOG += 'r'", 2, "rr"},
      {"#ABANDON leaves every enclosing block at once", FormulaKind::Validare,
       "#RIND\n    #DACA LINIE == 2\n        #EXECUTA LOG += 'x'\n        #DACA .T.\n            #ABANDON\n"
       "            #EXECUTA LOG += 'no'\n        #EXECUTA LOG += 'no'\n    #EXECUTA LOG += STR(LINIE, 1)\n"
       "#SFIRSIT\n    #EXECUTA LOG += 'end'",
       3, "1x refused"},
      {"#ABANDON in INITIALIZARE", FormulaKind::Initializare, "# LOG += 'i'\n#ABANDON\n# LOG += 'no'", 1,
       "i refused"},
      {"= assigns in an #EXECUTA list", FormulaKind::Validare, "#EXECUTA A = 5; LOG += STR(A, 1)", 1, "5"},
      {"comment lines and trailing comments", FormulaKind::Validare,
       "// heading\n   // indented\n# LOG += 'a'; LOG += 'b' // note\n\n# LOG += 'c'//x", 1, "abc"},
      {"an empty piece evaluates nothing", FormulaKind::Validare, "# LOG += 'a';; LOG += 'b';", 1, "ab"},
      {"CHR(59) is how a script writes a semicolon", FormulaKind::Validare,
       "# LOG += 'p' + CHR(59) + 'q'", 1, "p;q"},
      {"a line of exactly 254 columns", FormulaKind::Validare,
       "#EXECUTA LOG += '" + std::string(236, 'z') + "'", 1, std::string(236, 'z')},
      {"#ABANDON is dropped from CONTARE", FormulaKind::Contare, "#ABANDON\n# LOG += 'c'", 1, "c"},
      // The reading rules hold inside quotes too: these texts do not compile.
      {"';' inside quotes splits", FormulaKind::Validare, "#EXECUTA LOG += \"a;b\"", 1,
       "fault: de sintaxa. Pag:  1, linia:  1, expr:  1"},
      {"'//' inside quotes cuts", FormulaKind::Validare, "\n#EXECUTA LOG += 'http://x'", 1,
       "fault: de sintaxa. Pag:  1, linia:  2, expr:  1"},
      {"a line over 254 columns is broken", FormulaKind::Validare, long_text, 1,
       "fault: de sintaxa. Pag:  1, linia:  1, expr:  1"},
      {"the rest of a long comment is a line of its own", FormulaKind::Validare,
       "// " + std::string(260, 'c') + "\n# LOG += 'a'", 1,
       "fault: linie de expresii in formule de validare. Pag:  1, linia:  2"},
      {"plain lines refused in VALIDARE", FormulaKind::Validare, "#RIND\n    LOG += 'a'", 1,
       "fault: linie de expresii in formule de validare. Pag:  1, linia:  2"},
      {"body indented 2 columns", FormulaKind::Validare, "#DACA .T.\n  # LOG += 'a'", 1,
       "fault: structura. Pag:  1, linia:  2"},
      {"a statement after a section", FormulaKind::Validare, "#RIND\n    # LOG += 'a'\n# LOG += 'b'", 1,
       "fault: de structura. Pag:  1, linia:  3"},
      {"CONTARE names the type", FormulaKind::Contare, "#RIND\n  'x'", 1,
       "fault: structura. Tip doc:MR   NIR  A, pag:  1, linia:  2"},
  };
  for (const Row& r : rows) {
    // LOG is a private that survives across rows, so it is emptied per row; script variables such
    // as N and A are left as they are.
    rt.assign("LOG", xb::Value(""));
    EXPECT_EQ(document(r.kind, r.text, r.lines), r.expected) << r.name;
  }
}

TEST_F(FormulaRunTest, LineNumbersRunOnToTheNextPage) {
  std::string text;
  for (int i = 0; i < 104; ++i) text += "// line\r\n";
  text += "#RIND\r\n    # LOG += (\r\n";
  EXPECT_EQ(document(FormulaKind::Validare, text, 1), "fault: de sintaxa. Pag:  2, linia:  6, expr:  1");
}

TEST_F(FormulaRunTest, ConditionThatIsNotLogicalIsAnArgumentError) {
  try {
    // The fixture cleared the error block, so the EG_ARG error for a string condition leaves
    // document() as a ScriptError.
    document(FormulaKind::Validare, "#DACA 'x'\n    # LOG += 'a'", 1);
    FAIL() << "no error";
  } catch (const xb::ScriptError& e) {
    EXPECT_EQ(e.error.gencode, xb::EG_ARG);
    EXPECT_EQ(e.error.operation, "#DACA");
  }
  rt.error_block() = xb::Value(rt.eval("{|e| .T.}"));  // a handler that substitutes .T.
  EXPECT_EQ(document(FormulaKind::Validare, "#DACA 'x'\n    # LOG += 'a'", 1), "a");
}

TEST_F(FormulaRunTest, StatementListsShowTheFlatElements) {
  formula::Fault fault;
  // Compiled as CONTARE because VALIDARE refuses plain expression lines.
  formula::ScriptPtr s = formula::compile(
      rt, "#RIND\n    #DACA A > 1; B\n        # X := 1;Y := 2\n    'MR';;;;;'371' + \n        '';'401';5",
      FormulaKind::Contare, &fault);
  ASSERT_TRUE(s) << fault.text;
  // Each statement becomes one array: its keyword ("" for a plain line), then its pieces. #DACA
  // keeps only "A > 1", #EXECUTA splits on ';', and a plain line keeps its empty pieces. The
  // deeper-indented line continues the plain line, joining "'371' + " with "''". {"END"} closes
  // the #DACA block and then the section.
  xb::Value list = formula::section_value(*s->find("#RIND"));
  EXPECT_EQ(test::show(list),
            "{{\"#RIND\"},{\"#DACA \",\"A > 1\"},{\"#EXECUTA \",\"X := 1\",\"Y := 2\"},{\"END\"},"
            "{\"\",\"'MR'\",\"\",\"\",\"\",\"\",\"'371' + ''\",\"'401'\",\"5\"},{\"END\"}}");
}

}  // namespace
}  // namespace vd
