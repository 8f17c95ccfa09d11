// The issue documents' entry and browse on the virtual console: the
// screens and their computed columns, the state filter, the menu bar's
// items reaching the other modules by name, F3, and the entry's ways out.
#include <gtest/gtest.h>

#include "documents/journals/tjur.h"
#include "framework/session/xparam.h"
#include "issues/fac/fac_browse.h"
#include "reference/pattern/ref_schema.h"
#include "tests/issues/fac/fac_browse_fixture.h"
#include "tests/support/browse_screen.h"

namespace vd::facbrowsetest {
namespace {

using namespace vdtest::browse;

// The journals in tjur, each trimmed and after a blank.
std::string journals_open() {
  std::string seen;
  dbf::Table* t = areas().table(areas().area_of("tjur"));
  for (bool ok = t && t->go_top().ok(); ok && !t->eof(); ok = t->skip(1).ok()) {
    Value v;
    if (t->get("NRJUR", &v).ok() && v.is_string()) seen += " " + rtrim(v.str());
  }
  return seen;
}

class FacBrowse : public FacBrowseTest {
 protected:
  // The screen once a screen was chosen from "Fereastra".
  std::string on_screen(int n) {
    run(n == 1 ? Keys{} : view_pick(n));
    return last();
  }
  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

// Each screen's headings on an 80-column console, the documents it lets
// through (screens 5, 7, 8 and 9 start on the validated ones, screen 6
// keeps to invoices and returns) and its computed cells.
TEST_F(FacBrowse, EachScreenShowsItsColumnsAndDocuments) {
  using H = std::vector<std::string>;
  struct Cell {
    const char *doc, *heading, *text;
  };
  struct Case {
    int screen;
    H headings;
    std::vector<const char*> shown, hidden;
    std::vector<Cell> cells;
  };
  const H doc = {"Jurn.", "Tip", "M", "Nr.fac", "   Data"};
  auto with = [](H a, const H& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {1, with(doc, {"Client", " Total fact.", "  De incasat", "ZInt", "Stare"}),
       {"000102", "000103", "000104", "000105"}, {},
       {{"000102", " Total fact.", "      120.00"}, {"000102", "  De incasat", "      100.00"},
        {"000103", "ZInt", "   0"}, {"000104", "ZInt", "   0"}, {"000102", "   Data   ", "2025.03.02"},
        {"000103", "Client   ", "P-P0001  "}}},
      {2, with(doc, {"Client", "Mon", " Total fact.", "  De incasat", "Stare"}), {"000102"}, {},
       {{"000102", " Total fact.", "       24.00"}, {"000102", "  De incasat", "       20.00"}, {"000102", "Mon", "EUR"}}},
      {3, with(doc, {"Client", "   Total TVA", "  TVA neexig", "Cod", "St."}), {"000102", "000103"}, {},
       {{"000102", "  TVA neexig", "       15.00"}, {"000103", "  TVA neexig", "        0.00"}}},
      {4, {"Jurn.", "Tip", "M", "Nr.fac", "Nr.ref", "   Data", "Client", " Total fact.", "  De incasat", "St."},
       {"000104"}, {},
       {{"000104", "Nr.ref", "000102"}}},
      {5, {"Tip", "Nr.fac", "   Data", "Client", "Localitate", "Jd", " Total fact.", "  De incasat", "St."},
       {"000102", "000104"}, {"000103", "000105"},
       {{"000102", "Localitate", "Bucuresti "}, {"000102", "Jd", "B "}, {"000104", "Localitate", "          "}}},
      {6, {"Jurn.", "Tip", "M", "Nr.fac", "Regim spec", "   Data", "Client", " Total fact.", "Cod", "St."},
       {"000102", "000103", "000104"}, {"000105"},
       {{"000102", "Regim spec", "ABC0000000"}}},
      {7, {"Nr.comanda", "   Data", "Client", "Localitate", "Jd", " Total fact.", "  De incasat", "St."},
       {"CMD-7", "CMD-8"}, {"000103"}, {}},
      {8, {"Jurn.", "Tip", "M", "OpTva", "Nr.fac", "   Data", "Client", " Total fact.", "  De incasat", "St."},
       {"000102", "000104"}, {"000103", "000105"}, {}},
      {9, {"  Centru", "   Data", "Client", "Localitate", "Jd", " Total fact.", "  De incasat", "St."},
       {"C01", "C02"}, {"Bucuresti  F"}, {}},
      {10, with(doc, {"Client", " Total fact.", "  De incasat", "Deleg", "St."}), {"000103"}, {}, {}},
      {11, with(doc, {"Client", "Id Incarcare", "Id Descarcare", "Tip", "EfSta"}), {"000103"}, {}, {}},
      {12, {"Tip", "Nr.fac", "   Data", "Client", "MasaB BRFR", "Valoare BRFR", "Tip", "Faza", "EtSt", "FacSt"},
       {"000103"}, {},
       {{"000102", "Faza", "F1  "}, {"000102", "EtSt", "OK  "}, {"000103", "Faza", "    "}}},
  };
  start();
  for (const Case& c : cases) {
    const std::string s = on_screen(c.screen);
    const std::string at = "screen " + std::to_string(c.screen) + "\n" + s;
    EXPECT_EQ(headings(s), c.headings) << at;
    const std::string title = "Facturi/iesiri [" + fac::screen_text(static_cast<fac::Screen>(c.screen)) + "]";
    EXPECT_NE(s.find(title), std::string::npos) << title << "\n" << at;
    for (const char* d : c.shown) EXPECT_NE(s.find(d), std::string::npos) << d << " " << at;
    for (const char* d : c.hidden) EXPECT_EQ(s.find(d), std::string::npos) << d << " " << at;
    for (const Cell& x : c.cells) EXPECT_EQ(cell(s, x.doc, x.heading), x.text) << x.doc << " " << x.heading << " " << at;
  }
  // Without supplementary fields the last screen is not offered.
  EXPECT_EQ(seen_.find("Campuri suplimentare"), std::string::npos);
}

// The state column's filter help offers the four states; choosing one
// filters the documents.  The cursor starts on the fifth column (Data).
TEST_F(FacBrowse, TheStateColumnOffersItsStates) {
  start();
  run({"Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right", "F1", "Down Down Down Enter"});
  for (const char* item : {"V - validat final  ", "P - validat proform", "  - anulat         ", "X - incomplet      "})
    EXPECT_NE(seen_.find(item), std::string::npos) << item << "\n" << seen_;
  const std::string s = last();
  EXPECT_NE(s.find("000105"), std::string::npos) << s;
  for (const char* d : {"000102", "000103", "000104"}) EXPECT_EQ(s.find(d), std::string::npos) << d << "\n" << s;
}

// Without the documents' own rule the amounts left and the days late are
// blank rather than a guess; with it the days late count only what is
// still to collect and has a due date, not collections to give back (a
// document not on credit owes nothing).
TEST_F(FacBrowse, TheAmountsLeftAndTheDaysLateComeFromTheRule) {
  start();
  rt().registry().add("FAC_REST", nullptr);  // as where the rule is missing
  std::string s = on_screen(1);
  EXPECT_EQ(cell(s, "000102", "  De incasat"), "            ") << s;
  EXPECT_EQ(cell(s, "000102", "ZInt"), "    ") << s;
  stop();
  start();
  s = on_screen(1);
  EXPECT_EQ(cell(s, "000102", "  De incasat"), "      100.00") << s;
  const Value days = rt().eval("DATE() - STOD('20250310')");
  char expected[8];
  std::snprintf(expected, sizeof expected, "%4d", static_cast<int>(days.n()));
  EXPECT_EQ(cell(s, "000102", "ZInt"), expected) << s;
  stop();
  ASSERT_NO_FATAL_FAILURE(vdtest::change(dir_, schema::fac(), {{"NRFAC", "000102"}}, {{"CODL", Value(" ")}}));
  start();
  s = on_screen(1);
  EXPECT_EQ(cell(s, "000102", "  De incasat"), "      -20.00") << s;
  EXPECT_EQ(cell(s, "000102", "ZInt"), "   0") << s;
}

// Narrower consoles, wider order numbers, the simplified mode and the
// supplementary fields shape the screens.
TEST(FacBrowseLayout, ScreensFitTheConsoleAndTheMode) {
  using fac::Col;
  using fac::Screen;
  struct Case {
    const char* name;
    Screen screen;
    fac::LayoutInputs in;
    std::vector<Col> cols;
  };
  fac::LayoutInputs narrow;
  narrow.screen_cols = 60;
  fac::LayoutInputs simple;
  simple.simplified = true;
  fac::LayoutInputs wide_order;
  wide_order.nrcmd_width = 20;
  fac::LayoutInputs supl;
  supl.supl_widths = {20, 15, 10};
  const Case cases[] = {
      {"narrow: the scrolling columns go, the state last", Screen::kLei, narrow,
       {Col::kJur, Col::kTip, Col::kModel, Col::kNrFac, Col::kData, Col::kClient, Col::kStare}},
      {"simplified: the type column first", Screen::kOpTva, simple,
       {Col::kTipJrn, Col::kJur, Col::kTip, Col::kModel, Col::kOpTva, Col::kNrFac, Col::kData, Col::kClient,
        Col::kTotal, Col::kStare}},
      {"simplified: not on the e-invoices", Screen::kEFacturi, simple,
       {Col::kJur, Col::kTip, Col::kModel, Col::kNrFac, Col::kData, Col::kClient, Col::kIdInc, Col::kIdDes,
        Col::kEfTip, Col::kEfSta}},
      {"simplified: not on e-transport", Screen::kETransport, simple,
       {Col::kTip, Col::kNrFac, Col::kData, Col::kClient, Col::kEtMasa, Col::kEtVliv, Col::kEtTip, Col::kFaza,
        Col::kEtSt, Col::kFacSt}},
      {"order numbers over 12 leave out the locality", Screen::kComenzi, wide_order,
       {Col::kNrCmd, Col::kData, Col::kClient, Col::kJd, Col::kTotal, Col::kRest, Col::kStare}},
      {"supplementary fields push out Tip, Nr.fac, Nr.comanda, Total fact.", Screen::kSupl, supl,
       {Col::kData, Col::kClient, Col::kSupl, Col::kSupl, Col::kSupl}},
  };
  for (const Case& c : cases) {
    const std::vector<fac::ScreenColumn> layout = fac::screen_layout(c.screen, c.in);
    std::vector<Col> got;
    int span = 0;
    for (const fac::ScreenColumn& sc : layout) got.push_back(sc.col), span += sc.width + 1;
    EXPECT_EQ(got, c.cols) << c.name;
    EXPECT_LE(span, c.in.screen_cols - 1) << c.name;
  }
}

// The record items and keys reach the other modules by name on the
// current document, seen by the screen each opens; on an empty browse only
// the add and the uncollected list do anything.
TEST_F(FacBrowse, RecordItemsAndKeysRunOnTheCurrentDocument) {
  struct Case {
    bool empty;
    Keys keys;
    std::vector<const char*> shown;
  };
  const char* const kView = "VIZUALIZARE FACTURA/DOC.IESIRE";
  const char* const kEdit = "MODIFICARE FACTURA/DOC.IESIRE";
  const char* const kAdd = "Adaugare document";
  const char* const kDelete = "Factura/doc.iesire validat ! Stergere interzisa ...";
  const char* const kModel = "Imprimanta NEOPERATIONALA !";  // the print is tried
  const char* const kUnpaid = "Fact. neincasate: ";
  const Case cases[] = {
      {false, {"Right Enter"}, {kView, "Nr.fac:000105"}},
      {false, {"Down", "Right Right Enter"}, {kEdit, "Nr.fac: 000102"}},
      {false, {"Right Right Right Enter"}, {kAdd}},
      {false, {"Down", "Right Right Right Right Enter"}, {kDelete}},
      {false, {"Down", "Alt-L"}, {kModel}},
      {false, {"F2"}, {"Fact. neincasate: F-1002"}},
      {true, {"Right Enter"}, {}},
      {true, {"Right Right Enter"}, {}},
      {true, {"Right Right Right Right Enter"}, {}},
      {true, {"Alt-L"}, {}},
      {true, {"Right Right Right Enter"}, {kAdd}},
  };
  for (bool empty : {false, true}) {
    if (empty) {
      ASSERT_TRUE(schema::create_table(schema::fac(), dir_).ok());
    }
    start();
    for (const Case& c : cases) {
      if (c.empty != empty) continue;
      run(c.keys);
      const std::string at = (empty ? "empty: " : "") + named(c.keys) + "\n" + seen_;
      for (const char* text : c.shown) EXPECT_TRUE(saw(text)) << text << "\n" << at;
      for (const char* other : {kView, kEdit, kAdd, kDelete, kModel, kUnpaid})
        if (c.shown.empty() || std::string(c.shown.front()).rfind(other, 0) != 0) {
          EXPECT_FALSE(saw(other)) << other << "\n" << at;
        }
    }
    stop();
  }
}

// With "DFAC_" commands "Adaugare" is a pull-down: the document itself,
// then one import per command.  The package commands of "FAC_" add their
// bar item before "Esc-revenire".
TEST_F(FacBrowse, TheImportCommandsTurnAddIntoAPullDown) {
  start();
  run({});
  EXPECT_NE(rows_of(last()).at(4).find("Listare\xB3" "Esc-revenire"), std::string::npos) << last();
  stop();
  ASSERT_NO_FATAL_FAILURE(add_command("DFAC_1", "Import comanda web", "x := 1"));
  ASSERT_NO_FATAL_FAILURE(add_command("IFAC_1", "Import facturi", "x := 1"));
  start();
  // The import runs the command chosen, here one without the sections that
  // walk the data.
  const char* const kAdd = "Adaugare document";
  const char* const kImport = "Pachetul nu are sectiunile de parcurgere a datelor !";
  const std::pair<Keys, const char*> cases[] = {
      {{"Right Right Right Enter", "Enter"}, kAdd},
      {{"Right Right Right Enter", "Down Enter"}, kImport},
  };
  for (const auto& [keys, shown] : cases) {
    run(keys);
    EXPECT_EQ(saw(kAdd), shown == kAdd) << named(keys) << "\n" << seen_;
    EXPECT_EQ(saw(kImport), shown == kImport) << named(keys) << "\n" << seen_;
    EXPECT_TRUE(saw("Import comanda web")) << seen_;
    EXPECT_NE(rows_of(last()).at(4).find("Listare\xB3Import\xB3" "Esc-revenire"), std::string::npos) << last();
  }
}

// The listing pull-down: its items; a listing not in the program says so
// and runs once it is.  (The second program's simplified mode, which stops
// it before "Selectiv", is tested with that program's own switch.)
TEST_F(FacBrowse, TheListings) {
  const Keys to_list = {"Right Right Right Right Right Enter"};
  const char* const items[] = {"Factura/doc.iesire", "Trimitere email", "e-Factura", "e-Transport",
                               "F.neincasate-lei", "F.neincasate-valuta", "F.scadente-lei", "F.scadente-valuta",
                               "\xC4\xC4\xC4\xC4 Selectiv  \xC4\xC4\xC4\xC4", "Lista facturilor",
                               "Liste utilizator", "Export in Excel"};
  start();
  run(to_list);
  for (const char* item : items) EXPECT_NE(seen_.find(item), std::string::npos) << item << "\n" << seen_;
  stop();
  start();
  rt().registry().add("FAC_PRNEINC", nullptr);  // as where the listings are missing
  const Keys uncollected = to_list + Keys{"Down Down Down Down Enter"};  // the rule is passed over
  run(uncollected);
  EXPECT_NE(seen_.find("Functia FAC_PRNEINC nu este disponibila !"), std::string::npos) << seen_;
  stop();
  start();
  run(to_list + Keys{"Down Down Down Down Down Enter"});
  EXPECT_TRUE(saw("FACTURI EMISE IN VALUTA SI NEINCASATE")) << seen_;
}

// F3 runs HCIF for a firm client that exists, with code, fiscal code and
// date, and clears the codes after; a person or a missing firm only beeps.
// The fiscal code reaches the command as a value, whatever it holds.
TEST_F(FacBrowse, F3AsksTheCompanyStatusOfAnExistingFirmClient) {
  const char* const odd = "RO\";$(rm x)";
  ASSERT_TRUE(vdinit::add_records(dir_, schema::firm(),
                                  {{{"COD", Value("1003")}, {"INITIALE", Value("GAMA")}, {"TIP", Value("C")},
                                    {"COD1", Value(odd)}, {"LOCALITATE", Value("Bucuresti")}}})
                  .ok());
  ASSERT_NO_FATAL_FAILURE(
      add_command("HCIF", "HCIF", "HCIF_SEEN := ALLTRIM(HCIF_COD) + \"/\" + ALLTRIM(HCIF_CIF) + \"/\" + DTOS(HCIF_DATA)"));
  start();
  const std::tuple<Keys, std::string> cases[] = {
      {{"Down", "F3"}, "1001/RO12345674/20250302"},
      {{"Down", "Down", "F3"}, "(none)"},          // a person
      {{"Down", "Down", "Down", "F3"}, "(none)"},  // no such firm
  };
  for (const auto& [keys, expected] : cases) {
    rt().make_public("HCIF_SEEN");
    rt().assign("HCIF_SEEN", Value("(none)"));
    run(keys);
    EXPECT_EQ(rt().eval("HCIF_SEEN").str(), expected) << named(keys);
    EXPECT_EQ(rt().eval("HCIF_COD").str(), "") << named(keys);
    EXPECT_EQ(rt().eval("HCIF_CIF").str(), "") << named(keys);
  }
  // Inside a record operation the buffer's client is asked about.
  rt().assign("HCIF_SEEN", Value("(none)"));
  xb::Runtime::PrivateScope scope(rt());
  for (const auto& [name, v] : std::vector<std::pair<const char*, Value>>{
           {"FAC_TIPBENEF", Value("F")}, {"FAC_CODBENEF", Value("1003   ")}, {"FAC_DATAFAC", Value(day(2025, 3, 9))}}) {
    rt().make_private(name);
    rt().assign(name, v);
  }
  EXPECT_TRUE(rt().eval("FAC_HCIF()").logical());
  EXPECT_EQ(rt().eval("HCIF_SEEN").str(), std::string("1003/") + odd + "/20250309");
}

// The entry: "V" views the current document without a browse, with only
// this application's journals in tjur; an empty VAT-on-collection table
// leaves at once; a refused access test opens nothing; and the caller's
// area and record come back.
TEST_F(FacBrowse, TheEntryDispatchesAndPutsTheTablesBack) {
  struct Case {
    const char* name;
    const char* parameters;  // written before the run ("" none)
    const char* access;      // the ACCTST command's script ("" none)
    const char* call;
    const char* shown;       // the screen's title (nullptr: none opens)
    const char* journals;    // those of the family in tjur while it shows
  };
  const char* const kView = "VIZUALIZARE FACTURA/DOC.IESIRE";
  const char* const kBrowse = "Facturi/iesiri [";
  const Case cases[] = {
      {"view", "", "", "OP_FAC('V')", kView, " MV MVF MVI MVR"},
      {"browse", "", "", "OP_FAC()", kBrowse, " MV MVF MVI MVR"},
      {"access refused", "", "X_ACCESTESTSUPL := .F.", "OP_FAC('V')", nullptr, ""},
      {"empty VAT table", "[TVAI]\r\nOP_TVAI_01 = {\"XX\"}\r\n", "", "OP_FAC()", nullptr, ""},
  };
  ASSERT_TRUE(vdinit::add_records(dir_, schema::tjur(),
                                  {{{"NRJUR", Value("MVR")}, {"DENUM", Value("Retururi")}, {"APLIC", Value("MC")}},
                                   {{"NRJUR", Value("MVZ")}, {"DENUM", Value("Iesiri contabile")}, {"APLIC", Value("C")}}})
                  .ok());
  start();
  ASSERT_TRUE(H_USEALIAS("fac", Value(), "S"));
  dbf::Table* t = areas().table(areas().area_of("fac"));
  std::string journals;
  on_idle_ = [&] {
    // Only the journals of the family matter here, while a screen of it shows.
    if (screens_.back().find(kView) == std::string::npos && screens_.back().find(kBrowse) == std::string::npos) return;
    const std::string all = journals_open() + " ";
    journals.clear();
    for (const char* j : {" MV", " MVF", " MVI", " MVR", " MVZ"})
      if (all.find(std::string(j) + " ") != std::string::npos) journals += j;
  };
  for (const Case& c : cases) {
    if (*c.parameters) {
      ASSERT_EQ(xparam_save(kParamSubmemo, c.parameters, 0), "") << c.name;
    }
    if (*c.access) {
      ASSERT_NO_FATAL_FAILURE(add_command("ACCTST", "ACCTST", c.access));
    }
    ASSERT_TRUE(t->set_order(2).ok());
    ASSERT_TRUE(t->go_to(2).ok());
    const int caller = areas().area_of("csch") > 0 ? areas().area_of("csch") : 1;
    ASSERT_TRUE(areas().select(caller).ok());
    journals.clear();
    run({}, c.call);
    EXPECT_EQ(saw(kView), c.shown == kView) << c.name << "\n" << seen_;
    EXPECT_EQ(saw(kBrowse), c.shown == kBrowse) << c.name << "\n" << seen_;
    if (c.shown == kView) {
      EXPECT_TRUE(saw("Nr.fac: 000103")) << c.name << "\n" << seen_;
    }
    EXPECT_EQ(journals, c.journals) << c.name;
    EXPECT_EQ(t->order(), 2) << c.name;
    EXPECT_EQ(t->recno(), 2u) << c.name;
    EXPECT_EQ(areas().current(), caller) << c.name;
  }
}

}  // namespace
}  // namespace vd::facbrowsetest
