// Printed forms against the invoice fixture, compared byte for byte.
#include "tests/documents/journals/template_fixture.h"

namespace vd::test {
namespace {

// Every printed line, empty or not, ends with this pair. That is why a trailing empty row shows up
// as an extra E in the expected text.
const std::string E = "\r\n";
const std::string V = "\xB3";  // single border
const std::string W = "\xBA";  // double border

// One golden case. The model and the shared kInvoiceFields list are printed with the given page
// height, and the output is compared byte for byte.
struct Golden {
  const char* name;
  std::string model;
  int lines;  // text lines per page
  std::vector<Request> requests;
  std::string expected;
};

// The number after a section header is its height for the fit test; the compiled heights are 2, 0,
// 2, 1 and 1. A line that starts with "# " only evaluates its fields, so SUMA adds to TOT without
// printing a row.
const std::string kInvoiceForm =
    "#INCEPUT 2\r\n"
    "Factura {NR   } din {DATA    }\r\n"
    "Client: {CLIENT            }\r\n"
    "#INCEPUTPAGINA\r\n"
    "Pagina {PAG}\r\n"
    "#SFIRSITPAGINA 2\r\n"
    "-----\r\n"
    " Transport\r\n"
    "#RIND 1\r\n"
    "{NRC}{DEN          }{VAL     }\r\n"
    "# {SUMA}\r\n"
    "#SFIRSIT 1\r\n"
    "Total {TOT       } pag.{PAG}";

// Shared page sections for several cases: a page start with no height and a one-row page end.
const std::string kPageSections =
    "#INCEPUTPAGINA\r\nPagina {PAG}\r\n#SFIRSITPAGINA 1\r\n-----\r\n";

std::vector<Golden> golden_cases() {
  return {
      {"headerless form prints all its lines for every line request",
       "{NRC}. {DEN          }{CANT  }",
       60,
       {{"#RIND", "", "", 1}, {"#RIND", "", "", 2}, {"#RIND", "", "", 3}},
       "    1. Surub M8x40       100  " + E + "    2. Piulita hexagon   100  " + E +
           "    3. Saiba             200  " + E},
      {"a form ending in a line break prints one more empty line",
       "Nr {NR   }\r\nTotal\r\n",
       60,
       {{"#RIND"}},
       "Nr 1234   " + E + "Total" + E + E},
      {"sections that do not fit turn the page once, page numbers on every page",
       kInvoiceForm,
       5,
       document(3),
       "Factura 1234    din 05/03/2026" + E + "Client: SC Alfa SRL         " + E +
           "    1Surub M8x40         35.00" + E + "-----" + E + " Transport" + E +
           "Pagina     2" + E + "    2Piulita hexagon     12.00" + E +
           "    3Saiba               10.00" + E + "-----" + E + " Transport" + E +
           "Pagina     3" + E + "Total      57.00   pag.    3" + E},
      {"height 6 at row 55 of 60: page end, blank rows to the end, page start",
       kPageSections + "#BLOC 6\r\nbloc {PAG}",
       60,
       {{"#BLOC", "#SFIRSITPAGINA", "#INCEPUTPAGINA", 0, 55}},
       "-----" + E + E + E + E + E + E + "Pagina     2" + E + "bloc     2" + E},
      {"without a page-end section the turn is six line ends",
       kPageSections + "#BLOC 6\r\nbloc {PAG}",
       60,
       {{"#BLOC", "", "#INCEPUTPAGINA", 0, 55}},
       E + E + E + E + E + E + "Pagina     2" + E + "bloc     2" + E},
      {"a height of 0 never triggers the fit test",
       kPageSections + "#ZERO\r\nzero {PAG}",
       60,
       {{"#ZERO", "", "#INCEPUTPAGINA", 0, 60}},
       "zero     1" + E},
      {"a section that fits is printed where the page stands",
       kPageSections + "#BLOC 6\r\nbloc {PAG}",
       60,
       {{"#BLOC", "#SFIRSITPAGINA", "#INCEPUTPAGINA", 0, 54}},
       "bloc     1" + E},
      {"a section taller than the page at its top does not count a page",
       kPageSections + "#MARE 10\r\nmare {PAG}",
       5,
       {{"#MARE", "#SFIRSITPAGINA", "#INCEPUTPAGINA"},
        {"#MARE", "#SFIRSITPAGINA", "#INCEPUTPAGINA"}},
       "mare     1" + E + "-----" + E + E + E + E + "Pagina     2" + E + "mare     2" + E},
      {"a wrapped field without break characters: 10, 10 and 5, borders carried on",
       V + "{DENW    }" + V + "{CANT  }" + V,
       60,
       {{"#RIND", "", "", 4}},
       V + "ABCDEFGHIJ" + V + "     3  " + V + E + V + "KLMNOPQRST" + V + "        " + V + E +
           V + "UVWXY     " + V + "        " + V + E},
      {"a field wrapped after its break characters, double borders carried on",
       W + "{NRC}" + W + "{DENW    }" + W,
       60,
       {{"#RIND", "", "", 2}},
       W + "    2" + W + "Piulita   " + W + E + W + "     " + W + "hexagonala" + W + E + W +
           "     " + W + " M8       " + W + E + W + "     " + W + "zincata   " + W + E},
      {"a line with a NIL field disappears with the wrapped rest of the others",
       "{DENW    }|{OBS}|\r\nRind {RND}",
       60,
       {{"#RIND", "", "", 1}, {"#RIND", "", "", 2}},
       "Rind     1" + E + "Piulita   |de   |" + E + "hexagonala la    " + E +
           " M8        furni " + E + "zincata    zor   " + E + "           nou   " + E +
           "Rind     7" + E},
      {"a numeric field too wide for its placeholder prints asterisks",
       "[{BIG }]",
       60,
       {{"#RIND"}},
       "[******]" + E},
      {"XF_NEWPG(5) with 4 rows left ends the page after the line",
       "{NRC}{NP}\r\np{PAG}",
       8,
       {{"#RIND", "", "", 1, 5}},
       "    1    " + E + E + E + E + "p    2" + E},
      {"XF_NEWPG(5) with 5 rows left does nothing",
       "{NRC}{NP}\r\np{PAG}",
       8,
       {{"#RIND", "", "", 1, 4}},
       "    1    " + E + "p    1" + E},
      {"XF_NEWPG() in an evaluate-only line ends the page there",
       "# {NP0}\r\np{PAG}",
       5,
       {{"#RIND", "", "", 1, 3}},
       E + E + E + "p    2" + E},
      {"a page break asked for at the top of a page adds no empty page",
       "# {NP0}\r\np{PAG}",
       5,
       {{"#RIND", "", "", 1, 1}},
       "p    1" + E},
      {"a line dropped for a NIL field drops its page break too",
       "{NP0 }{OBS}\r\np{PAG}",
       5,
       {{"#RIND", "", "", 1, 2}},
       "p    1" + E},
      {"a page break in a line with a wrapped field comes after the wrapped rest",
       "{DENW    }{NP}\r\np{PAG}",
       6,
       {{"#RIND", "", "", 4, 3}},
       "ABCDEFGHIJ    " + E + "KLMNOPQRST    " + E + "UVWXY         " + E + E + "p    2" + E},
      {"conditional blocks, nested, and indented text",
       "#DACA {AREOBS}\r\nare observatii\r\n  #DACA {AREOBS}\r\n  dublu\r\n  #SFIRSITDACA\r\n"
       "#SFIRSITDACA\r\nlinie {NRC}",
       60,
       {{"#RIND", "", "", 1}, {"#RIND", "", "", 2}},
       "linie     1" + E + "are observatii" + E + "  dublu" + E + "linie     2" + E},
      {"evaluate-only lines run their fields; a picture formats the total",
       "#RIND\r\n# {SUMA}\r\n#EXECUTA {SUMA}\r\n#SFIRSIT\r\nTotal {TOT       }",
       60,
       document(3),
       "Total     114.00  " + E},
      {"braces that hold nothing or another brace print literally",
       "{ } si {a{B}",
       60,
       {{"#RIND"}},
       "{ } si {axyz" + E},
      {"an @T picture keeps the whole text; an unknown placeholder prints blanks",
       "[{TXT}][{NIMIC}]",
       60,
       {{"#RIND"}},
       "[abcdefgh][       ]" + E},
      {"#INCEPUT starts the page and the use counters again",
       "#INCEPUT\r\nDoc {NR   } pag {PAG}\r\n#RIND\r\n{UZ}",
       3,
       {{"#INCEPUT"}, {"#RIND"}, {"#RIND"}, {"#INCEPUT"}, {"#RIND"}},
       "Doc 1234    pag     1" + E + "   1" + E + "   2" + E + "Doc 1234    pag     1" + E +
           "   1" + E},
      {"a wrapped rest reaching the page end turns the page before going on",
       kPageSections + "#RIND 1\r\n" + V + "{DENW    }" + V,
       4,
       {{"#RIND", "#SFIRSITPAGINA", "#INCEPUTPAGINA", 4, 2}},
       V + "ABCDEFGHIJ" + V + E + V + "KLMNOPQRST" + V + E + "-----" + E + "Pagina     2" + E +
           V + "UVWXY     " + V + E},
      {"a wrapped rest never starts a page ahead of its page-start section",
       "#INCEPUTPAGINA\r\nPagina {PAG}\r\n#LINIE\r\n" + V + "{DENW    }" + V,
       3,
       {{"#LINIE", "", "#INCEPUTPAGINA", 4, 3}},
       V + "ABCDEFGHIJ" + V + E + "Pagina     2" + E + V + "KLMNOPQRST" + V + E + E +
           "Pagina     3" + E + V + "UVWXY     " + V + E},
  };
}

// The fixture under its own name, so the print tests are grouped apart from the syntax tests.
class TemplatePrint : public TemplateFixture {};

// Pads with spaces, or cuts, to exactly width characters, matching a C30 placeholder's output.
std::string fit(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// SCOPED_TRACE attaches the case name to any failure, because all cases share this single test.
TEST_F(TemplatePrint, GoldenOutputs) {
  for (const Golden& g : golden_cases()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(print(g.model, kInvoiceFields, g.lines, g.requests), g.expected);
  }
}

// The overflowing BIG field still prints its asterisks and the following line is still printed.
// The overflow adds exactly one batch message naming the field.
TEST_F(TemplatePrint, OverflowShowsTheMessageAndPrintingGoesOn) {
  EXPECT_EQ(print("[{BIG }]\r\n{NR   }", kInvoiceFields, 60, {{"#RIND"}}),
            "[******]" + E + "1234   " + E);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "*** spatiul insuficient pt.cimpul BIG !");
}

// Worked example for the first row: use 1, STR(3,2) for column 3 (after "ab"), width 30, 9 lines,
// STR(78,3), nothing from ST's break characters, 2 fields, tab width 4 and "y". Together these
// give "1 330 9 78 24y". On the second row the placeholder starts at column 1 and it is the second
// use, so the text begins "2 1".
TEST_F(TemplatePrint, FieldFormulasSeeThePageState) {
  // Use counter plus one, column, width, lines, text width, break characters,
  // field count and tab width; FCall and FCALL are the same array.
  const char* fields =
      "ST;Stare;STR(FCall[1],1)+STR(FCall[4],2)+STR(FCall[5],2)+STR(FCall[6],2)"
      "+STR(FCall[7],3)+FCall[8]+STR(LEN(FCall[10]),2)+STR(FCall[11],1)"
      "+IIF(FCALL == FCall, 'y', 'n');C30\r\n"
      "W;Rupt;'x';C3;;'-/'\r\n";
  EXPECT_EQ(print("ab{ST                          }{W}\r\n{ST                          }", fields,
                  9, {{"#RIND"}}),
            "ab" + fit("1 330 9 78 24y", 30) + "x  " + E + fit("2 130 9 78 24y", 30) + E);
}

// Checks the compiled section list in form order, each with its height. A section the form lacks
// returns false and prints nothing. Page-section names that do not exist are accepted, and
// #SFIRSIT still prints with TOT at 0 on page 1.
TEST_F(TemplatePrint, SectionsMissingOrNamedPrintNothingElse) {
  CompiledForm form;
  ASSERT_FALSE(compile_form(kInvoiceForm, read_field_list(rt, kInvoiceFields), form));
  std::vector<std::string> names;
  for (const FormSection& s : form.sections) names.push_back(s.name + ":" + std::to_string(s.height));
  EXPECT_EQ(names, (std::vector<std::string>{"#INCEPUT:2", "#INCEPUTPAGINA:0", "#SFIRSITPAGINA:2",
                                             "#RIND:1", "#SFIRSIT:1"}));
  PageState page = PageState::create(field_list_value(form.fields), 60, 78);
  StringSink sink;
  TemplatePrinter printer(rt, form, page, sink);
  EXPECT_FALSE(printer.section("#INCEPUTGRUPA"));
  EXPECT_TRUE(printer.section("#SFIRSIT", "#LIPSA", "#LIPSA"));
  EXPECT_EQ(sink.text, "Total       0.00   pag.    1" + E);
}

// Page ends as a print job would see them: one after the last row of each
// page, never two in a row.
TEST_F(TemplatePrint, TheSinkHearsEachPageEndOnce) {
  // Records line ends as "|" and page ends as "<FF>", so where each page end falls can be seen in
  // the text.
  struct PagedSink : TemplateSink {
    std::string text;
    void line(std::string_view s) override { text += std::string(s) + "|"; }
    void page_end() override { text += "<FF>"; }
  };
  CompiledForm form;
  ASSERT_FALSE(compile_form(kInvoiceForm, read_field_list(rt, kInvoiceFields), form));
  PageState page = PageState::create(field_list_value(form.fields), 5, 78);
  PagedSink sink;
  TemplatePrinter printer(rt, form, page, sink);
  // Same loop as print() but with no row preset, so page turns come only from the fit test.
  for (const Request& r : document(3)) {
    if (r.line > 0) rt.exec("I := " + std::to_string(r.line));
    printer.section(r.section, r.page_end, r.page_start);
  }
  EXPECT_EQ(sink.text,
            "Factura 1234    din 05/03/2026|Client: SC Alfa SRL         |"
            "    1Surub M8x40         35.00|-----| Transport|<FF>Pagina     2|"
            "    2Piulita hexagon     12.00|    3Saiba               10.00|-----| Transport|<FF>"
            "Pagina     3|Total      57.00   pag.    3|");
  // Page 3 received two rows, "Pagina 3" and the total, which leaves the row counter at 3.
  EXPECT_EQ(page.get(kPageNumber), 3);
  EXPECT_EQ(page.get(kPageRow), 3);
}

// Text before the first section header belongs to no section and is never printed.
TEST_F(TemplatePrint, LinesBeforeTheFirstHeaderAreIgnored) {
  EXPECT_EQ(print("inainte\r\n#RIND\r\ndupa", kInvoiceFields, 60, {{"#RIND"}}), "dupa" + E);
}

// Tab stops come every 4 columns: b at column 4 and two tabs reach column 12, giving seven spaces
// before c. Trailing blanks are trimmed, a lone CR also ends a line, and a run of 1000 characters
// is split into 999 and 1.
TEST_F(TemplatePrint, TabsExpandAndLongLinesBreak) {
  std::vector<std::string> lines = form_lines("a\tb\t\tc  \r\nx\ty\r" + std::string(1000, 'z'));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "a   b       c");
  EXPECT_EQ(lines[1], "x   y");
  EXPECT_EQ(lines[2], std::string(999, 'z'));
  EXPECT_EQ(lines[3], "z");
}

// wrap_piece cuts a piece of at most width characters. The cut falls after the last break
// character that fits, so "unu doi " keeps its space. With no break character it cuts at width. A
// line end ends the piece and is dropped from both halves. Empty text gives two empty strings.
TEST(TemplateWrap, PiecesOfAText) {
  struct Row {
    const char* text;
    int width;
    const char* breaks;
    const char* piece;
    const char* rest;
  };
  const Row rows[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", 10, " ", "ABCDEFGHIJ", "KLMNOPQRSTUVWXY"},
      {"scurt", 10, " ", "scurt", ""},
      {"unu doi trei patru", 10, " ", "unu doi ", "trei patru"},
      {"a-b/c-defghijk", 6, "-/", "a-b/c-", "defghijk"},
      {"rand\r\nnou", 10, " ", "rand", "nou"},
      {"rand\rnou", 10, " ", "rand", "nou"},
      {"exact zece\r\nrest", 10, " ", "exact zece", "rest"},
      {"", 5, " ", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    auto [piece, rest] = wrap_piece(r.text, r.width, r.breaks);
    EXPECT_EQ(piece, r.piece);
    EXPECT_EQ(rest, r.rest);
  }
}

}  // namespace
}  // namespace vd::test
