// The syntax checks of forms and field lists, and how a field list reads.
#include "tests/documents/journals/template_fixture.h"

namespace vd::test {
namespace {

// The syntax checks report through batch messages, so the fixture's collected lines are read to
// get what they showed.
class TemplateSyntax : public TemplateFixture {
 protected:
  // The message the form check shows, "" when the form passes.
  std::string form_check(const std::string& model) {
    // Only a message added by this call counts, because the count is taken before the call. The
    // EXPECT also requires the boolean result to agree with whether a message appeared.
    size_t before = messages().size();
    // 56 and 78 are passed as the page's text lines and width, the same pair a type without a page
    // format falls back to.
    bool ok = TDOC_VFMSINTAX(rt, "MV   FACT A", model, kInvoiceFields, 56, 78);
    std::string shown = messages().size() > before ? messages().back() : "";
    EXPECT_EQ(ok, shown.empty()) << shown;
    return shown;
  }
  std::string list_check(const std::string& fields, bool reports = false) {
    size_t before = messages().size();
    bool ok = check_field_list(rt, fields, reports);
    std::string shown = messages().size() > before ? messages().back() : "";
    EXPECT_EQ(ok, shown.empty()) << shown;
    return shown;
  }
};

TEST_F(TemplateSyntax, FormErrorsWithTheirPositions) {
  const std::string late(149, '\n');
  struct Row {
    std::string model;
    std::string shown;
  };
  // A placeholder name is upper-cased with its spaces turned to underscores ("nr cam lung" gives
  // NR_CAM_LUNG). The expr number counts placeholders within the line. Comment lines and braces
  // that hold nothing, or another brace, are not checked.
  const Row rows[] = {
      {"#INCEPUT\r\nFactura {NR   }\r\n#RIND\r\n{NRC}{DEN          }\r\n#DACA {AREOBS}\r\n"
       "  {OBS}\r\n#SFIRSITDACA\r\n",
       ""},
      {"{NR   }\r\n{B} {NIMIC}", "*** EROARE: NIMIC nedef. in formule. Formular, pag:  1, lin:  2, expr:  2"},
      {"x {nr cam lung}", "*** EROARE: NR_CAM_LUNG nedef. in formule. Formular, pag:  1, lin:  1, expr:  1"},
      {"#DACA {NIMIC}\r\n#SFIRSITDACA",
       "*** EROARE: NIMIC nedef. in formule. Formular, pag:  1, lin:  1, expr:  1"},
      {"#EXECUTA {NR} {NIMIC}",
       "*** EROARE: NIMIC nedef. in formule. Formular, pag:  1, lin:  1, expr:  2"},
      {"#RIND\r\n#DACA {AREOBS}\r\nx\r\n#SFIRSIT\r\ny",
       "*** EROARE: structura, #DACA  fara pereche. Formular, pag:  1, lin:  2"},
      {"a\r\n  #DACA {AREOBS}\r\n    #DACA {AREOBS}\r\n  #SFIRSITDACA",
       "*** EROARE: structura, #DACA  fara pereche. Formular, pag:  1, lin:  2"},
      {"x\r\n  #SFIRSITDACA",
       "*** EROARE: structura: #SFIRSITDACA fara pereche. Formular, pag:  1, lin:  2"},
      {"  #DACA", "*** EROARE: #DACA  fara parametru. Formular, pag:  1, lin:  1"},
      {"#DACA fara cimp", "*** EROARE: #DACA  fara parametru. Formular, pag:  1, lin:  1"},
      {"ok\r\n#EXECUTA  ", "*** EROARE: #EXECUTA  fara parametru. Formular, pag:  1, lin:  2"},
      {"#", "*** EROARE: #  fara parametru. Formular, pag:  1, lin:  1"},
      {late + "{NIMIC}", "*** EROARE: NIMIC nedef. in formule. Formular, pag:  2, lin: 50, expr:  1"},
      {"// {NIMIC} in a comment\r\n{ } {a{B}", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    EXPECT_EQ(form_check(r.model), r.shown);
  }
}

// compile_form reports the same structural faults, but compile_text carries only the bare message,
// without the document and position suffix the checks add.
TEST_F(TemplateSyntax, CompileErrorsEndTheProgramText) {
  struct Row {
    const char* model;
    const char* text;
  };
  const Row rows[] = {
      {"#RIND\r\n#DACA {AREOBS}", "#DACA  fara pereche."},
      {"#SFIRSITDACA", "#SFIRSITDACA fara pereche."},
      {"#EXECUTA", "#EXECUTA  fara parametru."},
  };
  for (const Row& r : rows) {
    CompiledForm form;
    auto e = compile_form(r.model, read_field_list(rt, kInvoiceFields), form);
    ASSERT_TRUE(e) << r.model;
    EXPECT_EQ(e->compile_text(), r.text);
  }
}

TEST_F(TemplateSyntax, FieldListErrors) {
  struct Row {
    std::string fields;
    std::string shown;
  };
  const Row rows[] = {
      {kInvoiceFields, ""},
      {"A;Fara tip;1\r\nAB;;;C4;;\r\n", ""},
      {";Fara nume;1;C5", "*** EROARE: lipseste denumirea de cimp. Formula, pag:  1, lin:   1"},
      {"AB;;1;C4\r\nCD;;1 +;C4", "*** EROARE: de sintaxa. Formula, pag:  1, lin:   2"},
      {"AB;;1;X4", "*** EROARE: tip cimp inexistent. Formula, pag:  1, lin:   1"},
      {"AB;;1;C4x", "*** EROARE: lungime cimp. Formula, pag:  1, lin:   1"},
      {"AB;;1;C4.2", "*** EROARE: lungime cimp. Formula, pag:  1, lin:   1"},
      {"AB;;1;N6.2.1", "*** EROARE: lungime cimp. Formula, pag:  1, lin:   1"},
      {"ABC;;1;C4", "*** EROARE: lungime cimp insuficienta. Formula, pag:  1, lin:   1"},
      {"AB;;1;N", "*** EROARE: lungime cimp insuficienta. Formula, pag:  1, lin:   1"},
      {"AB;;1;N4.4", "*** EROARE: lungime incorecta. Lung. <= Part. zeci. Formula, pag:  1, lin:   1"},
      {"AB;;1;C4\r\n// comentariu\r\n\r\nXY;;\r\n  1 +\r\n  ;C4",
       "*** EROARE: de sintaxa. Formula, pag:  1, lin:   4"},
      {"AB;;1;C4\r\nab;;2;C4", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fields);
    EXPECT_EQ(list_check(r.fields), r.shown);
  }
  EXPECT_EQ(list_check("AB;;1;C4\r\nab;;2;C4", true),
            "*** EROARE: AB -cimp multiplu definit Formula, pag:  1, lin:   2");
}

// An indented line continues the statement and is joined after trimming ("1 +" then "2" gives "1
// +2"). A comment line ends the statement, so the indented line after it starts a new one with an
// empty name. Parts beyond the sixth are dropped, and line counts the statement's first line.
TEST_F(TemplateSyntax, StatementsOfAFieldList) {
  auto st = read_field_statements(
      "A; eticheta ;1 +\r\n"
      "   2;N5\r\n"
      "// a comment ends the statement\r\n"
      "  ;continuare pierduta\r\n"
      "\r\n"
      "B;b;x;C3;@!;' ';sapte;opt\n"
      "C\r");
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].parts, (std::vector<std::string>{"A", "eticheta", "1 +2", "N5"}));
  EXPECT_EQ(st[0].line, 1);
  EXPECT_EQ(st[1].parts, (std::vector<std::string>{"", "continuare pierduta"}));
  EXPECT_EQ(st[2].parts, (std::vector<std::string>{"B", "b", "x", "C3", "@!", "' '"}));
  EXPECT_EQ(st[2].line, 6);
  EXPECT_EQ(st[3].parts, (std::vector<std::string>{"C"}));
}

// H_BLDDSCROBJ gives scripts one array per field with kFieldSlots slots, read here through the
// 1-based constants. "nr doc" becomes NR_DOC, N8.2 yields length 8 and 2 decimals, and the quotes
// around the break characters are removed. A field with no expression has a NIL block.
TEST_F(TemplateSyntax, TheFieldListAsScriptsSeeIt) {
  xb::Value list = rt.eval(
      "H_BLDDSCROBJ('nr doc;Numar;NRDOC;N8.2;999;\" -\"' + CHR(13) + CHR(10) + 'GOL;Gol')");
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.arr().size(), 2u);
  const xb::Array& f = list.arr()[0].arr();
  ASSERT_EQ(f.size(), static_cast<size_t>(kFieldSlots));
  EXPECT_EQ(f[kFieldName - 1].str(), "NR_DOC");
  EXPECT_EQ(f[kFieldLabel - 1].str(), "Numar");
  EXPECT_EQ(f[kFieldExpr - 1].str(), "NRDOC");
  EXPECT_EQ(f[kFieldType - 1].str(), "N8.2");
  EXPECT_EQ(f[kFieldPicture - 1].str(), "999");
  EXPECT_EQ(f[kFieldBreaks - 1].str(), " -");
  EXPECT_EQ(f[kFieldLength - 1].n(), 8);
  EXPECT_EQ(f[kFieldDecimals - 1].n(), 2);
  EXPECT_EQ(f[kFieldUses - 1].n(), 0);
  EXPECT_TRUE(f[kFieldBlock - 1].is_block());
  EXPECT_TRUE(list.arr()[1].arr()[kFieldBlock - 1].is_nil());
}

}  // namespace
}  // namespace vd::test
