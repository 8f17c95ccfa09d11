// The cash register on the virtual console: the journal or family picked
// first, the menu bars of each, the column views, the journal currency,
// the start position, the record items and keys reached by name, the
// listings offered, and INC_VIEW paging through the browse.
#include <gtest/gtest.h>

#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "payments/incb/inc_browse.h"
#include "tests/payments/inc_browse_fixture.h"
#include "tests/support/browse_screen.h"
#include "platform/xbase/text.h"
#include "ui/form/form.h"
#include "ui/input/mouse.h"

namespace vd::incbrowsetest {
namespace {

// Keys of the journal pick.  It opens on the last-level journals of MI
// standing on MIC (MIBEU and MIBRO above it); the level filter set to "F"
// shows the families MI and MIB.  (The browse takes a key typed ahead of
// its painting as a stop, so each move is a wait of its own.)
using namespace vdtest::browse;
const Keys kPickMIC = {"Enter"};
const Keys kPickMIBRO = {"Up", "Enter"};
const Keys kPickMIBEU = {"Up", "Up", "Enter"};
const Keys kPickFamilyMI = {kFamilyLevel, "Enter"};
const Keys kPickFamilyMIB = {kFamilyLevel, "Down", "Enter"};

// The record operations' own texts on the screen: their forms' titles,
// the closing's sheet question, the split total, the type pick of an add.
const char* const kOperationTexts[] = {"VIZUALIZARE ", "MODIFICARE ", "ADAUGARE ",  "Adaugare document",
                                       "STERGERE ",    "Inchidere FILA", "Suma totala", "Tip document: ",
                                       "Imprimanta NEOPERATIONALA !", "Cod lista:"};

// The documents the view's form showed, screen after screen: the kind in
// its title and the number.
const std::string kBalance = "SOLD --------------------";

std::vector<std::string> forms_shown(const std::vector<std::string>& screens) {
  auto word_after = [](const std::string& s, size_t at) { return s.substr(at, s.find(' ', at) - at); };
  std::vector<std::string> out;
  for (const std::string& s : screens) {
    const size_t title = s.find("VIZUALIZARE ");
    if (title == std::string::npos) continue;
    std::string doc = word_after(s, title + 12);
    const size_t nr = s.find("Nr.docum. : ");
    if (nr != std::string::npos) doc += " " + word_after(s, nr + 12);
    if (out.empty() || out.back() != doc) out.push_back(doc);
  }
  return out;
}

// The data rows of the browse (rows 9 on), trimmed, the empty ones left
// out.
std::vector<std::string> data_rows(const std::string& screen) {
  std::vector<std::string> out;
  const std::vector<std::string> rows = rows_of(screen);
  for (size_t r = 9; r + 4 < rows.size(); ++r) {
    std::string s = rtrim(rows[r].substr(1, rows[r].size() - 2));
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

class IncBrowse : public IncBrowseTest {
 protected:
  // The screen once a view was chosen from "Fereastra".
  std::string in_view(const Keys& pick, int view) {
    run(pick + view_pick(view));
    return last();
  }
  bool saw(const std::string& what) const { return seen_.find(what) != std::string::npos; }
};

// A journal shows its documents under the full bar, its currency picking
// the first view; a family shows the collections and payments of all its
// journals, balances filtered out, under the reduced bar.
TEST_F(IncBrowse, AJournalShowsItsDocumentsWithTheFullBarAFamilyWithTheReducedOne) {
  struct Case {
    Keys pick;
    const char* title;
    const char* bar;
    std::vector<const char*> shown, hidden;
  };
  const Case cases[] = {
      {kPickMIC, "Incasari si plati / Casa in lei [1. Documente (in lei)]",
       "Fereastra\xB3Vizualiz\xB3Modificare\xB3" "Adaugare\xB3Inchidere\xB3Stergere\xB3Listare\xB3" "Esc ",
       {"CH-1", "DP-2", "CH-3", "------", "589.00"},
       {"OP-9"}},
      {kPickMIBEU, "Incasari si plati / Banca in euro [2. Documente (in valuta)]", "Modificare",
       {"OP-9", "1000.00 EUR"},
       {"CH-1"}},
      {kPickMIBRO, "Incasari si plati / Banca in lei [1. Documente (in lei)]", "Inchidere", {}, {"CH-1", "OP-9"}},
      {kPickFamilyMI, "Incasari si plati [1. Documente (in lei)]",
       "Fereastra\xB3Vizualizare \xB3Listare selectiva \xB3" "Esc-revenire",
       {"CH-1", "DP-2", "CH-3", "OP-9"},
       {"------", "589.00"}},
      {kPickFamilyMIB, "Incasari si plati [1. Documente (in lei)]", "Listare selectiva", {"OP-9"}, {"CH-1", "CH-3"}},
  };
  start();
  for (const Case& c : cases) {
    run(c.pick);
    const std::string s = last();
    const std::vector<std::string> rows = rows_of(s);
    ASSERT_GT(rows.size(), 8u) << named(c.pick);
    EXPECT_NE(rows[2].find(c.title), std::string::npos) << named(c.pick) << "\n" << s;
    EXPECT_NE(rows[4].find(c.bar), std::string::npos) << named(c.pick) << "\n" << s;
    for (const char* r : c.shown) EXPECT_NE(s.find(r), std::string::npos) << named(c.pick) << " " << r << "\n" << s;
    for (const char* r : c.hidden) EXPECT_EQ(s.find(r), std::string::npos) << named(c.pick) << " " << r << "\n" << s;
  }
  // Only the journals of this application are offered.
  EXPECT_EQ(seen_.find("MICX"), std::string::npos) << seen_;
}

TEST_F(IncBrowse, EachViewShowsItsColumns) {
  using H = std::vector<std::string>;
  const H lead = {"Jurn.", "Nr.fil", " Data fil", "?"};
  const std::pair<int, H> cases[] = {
      {1, {"  Suma lei", "T.doc", "M", "    Nr.document", "Data doc"}},
      {2, {" Suma valuta", "Mon", "T.doc", "M", "  Nr.document", "Data doc"}},
      {3, {"  Suma lei", " TVA exig.", "    Nr.document"}},
      {4, {"  Suma lei", "Re/Fac", "     Explicatii rind 1"}},
      {5, {"  Suma lei", "Re/Fac", "     Explicatii rind 2"}},
      {6, {"  Suma lei", "Partener", "      Explicatii"}},
      {7, {"  Suma lei", "T.doc", "Re/Fac", "Partener", "Cont coresp"}},
      {8, {"  Suma lei", "T.doc", "Re/Fac", "Partener", "  Centru"}},
      {9, {"  Suma lei", "T.doc", "Re/Fac", "Partener", " Nr.comanda"}},
      {10, {"  Suma lei", "Partener", "  Centru", " Nr.comanda"}},
  };
  start();
  for (const auto& [view, middle] : cases) {
    const std::string s = in_view(kPickMIC, view);
    H expected = lead;
    expected.insert(expected.end(), middle.begin(), middle.end());
    expected.push_back("St.");
    EXPECT_EQ(headings(s), expected) << "view " << view << "\n" << s;
    const std::string title = "[" + xb::text::trim(inc::view_text(view)) + "]";
    EXPECT_NE(s.find(title), std::string::npos) << title << "\n" << s;
  }
  // Without supplementary fields there is no eleventh view.
  EXPECT_EQ(seen_.find("11.Campuri suplimentare"), std::string::npos);
}

// What the cells show: the partner as kind-code, the explanations cut to
// the column, and on the order views only the validated documents.
TEST_F(IncBrowse, TheCellsAndTheValidatedStartOfTheOrderViews) {
  const std::pair<int, std::vector<std::string>> cases[] = {
      {4, {"MIC   250000 2025.03.01 S       500.00",
           "MIC   250001 2025.03.03 I       119.00 000102 Factura 000102              V",
           "MIC   250001 2025.03.04 P        30.00        Avans                       ",
           "MIC   250001 2025.03.04 S       589.00",
           "MIC   250002 2025.03.06 I        50.00        Incasare                    F"}},
      {9, {"MIC   250001 2025.03.03 I       119.00 CHIT  000102 F-1001    CMD-7        V"}},
  };
  start();
  for (const auto& [view, expected] : cases) {
    const std::string s = in_view(kPickMIC, view);
    std::vector<std::string> rows = data_rows(s);
    for (std::string& r : rows) r = rtrim(r);
    std::vector<std::string> want = expected;
    for (std::string& r : want) r = rtrim(r);
    EXPECT_EQ(rows, want) << "view " << view << "\n" << s;
  }
}

// With fields after NB_UPD the eleventh view shows them after the
// journal, sheet, date, amount and settled document, the explanations
// given up to fit.
TEST_F(IncBrowse, TheSupplementaryViewDropsColumnsToFit) {
  schema::TableLayout wide = schema::inc();
  wide.fields.push_back({"OBSERVATII", 'C', 20, 0});
  wide.fields.push_back({"NRAVIZ", 'C', 10, 0});
  ASSERT_NO_FATAL_FAILURE(write_docs(wide));
  start();
  const std::string s = in_view(kPickMIC, 11);
  const std::vector<std::string> h = headings(s);
  ASSERT_EQ(h.size(), 7u) << s;
  EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + 5),
            (std::vector<std::string>{"Jurn.", "Nr.fil", " Data fil", "  Suma lei", "Re/Fac"}))
      << s;
  EXPECT_NE(h[5].find("Observatii"), std::string::npos) << s;
  EXPECT_EQ(s.find("Explicatii"), std::string::npos) << s;
  EXPECT_NE(s.find("[11.Campuri suplimentare]"), std::string::npos) << s;
}

// The browse opens on the last record of the journal or family.
TEST_F(IncBrowse, TheBrowseStartsOnTheLastRecord) {
  const std::pair<Keys, const char*> cases[] = {
      {kPickMIC, "CH-3"}, {kPickMIBEU, "OP-9"}, {kPickFamilyMI, "CH-3"}, {kPickFamilyMIB, "OP-9"}};
  start();
  for (const auto& [pick, document] : cases) {
    run(pick + Keys{"Right Enter"});
    EXPECT_NE(seen_.find(std::string("Nr.docum. : ") + document), std::string::npos) << named(pick) << "\n" << seen_;
  }
}

// The record items and keys reach the record operations by name; on an
// empty browse only the add and the closing do anything; a balance has no
// printed document.  F2 totals a split document.
TEST_F(IncBrowse, RecordItemsAndKeysRunOnTheCurrentDocumentAndNotOnAnEmptyBrowse) {
  // Two halves of one split payment, the euro bank's last records.
  std::vector<vdinit::Record> split;
  for (const char* nr : {"OP-10/01", "OP-10/02"})
    split.push_back({{"NRJUR", Value(tjur_key("MIBEU"))}, {"NRFILA", Value("250001")},
                     {"DATA", Value(day(2025, 3, 5))}, {"TIPIP", Value("P")}, {"TIPDOC", Value("OP")},
                     {"MODEL", Value("A")}, {"NRDOC", Value(nr)}, {"DATADOC", Value(day(2025, 3, 5))},
                     {"SUMAVAL", Value::num(100, 2)}, {"MONEDA", Value("EUR")}, {"SUMA", Value::num(495, 2)},
                     {"NB_UPD", Value::num(0)}});
  ASSERT_TRUE(vdinit::add_records(dir_, schema::inc(), split).ok());
  struct Case {
    Keys pick, bar;
    std::vector<std::string> shown;  // none: no operation's text at all
  };
  const Case cases[] = {
      {kPickMIC, {"Right Enter"}, {"VIZUALIZARE INCASARE / ", "Nr.docum. : CH-3"}},
      {kPickMIC, {"Right Right Enter"}, {"MODIFICARE INCASARE / ", "Nr.docum. : CH-3"}},
      {kPickMIC, {"Right Right Right Enter"}, {"Adaugare document"}},
      {kPickMIC, {"Up", "Up", "Right Right Right Right Right Enter"},
       {"STERGERE PLATA / ", "Nr.docum. : DP-2", "Fila este inchisa, STERGERE INTERZISA !"}},
      {kPickMIBRO, {"Right Enter"}, {}},
      {kPickMIBRO, {"Right Right Enter"}, {}},
      {kPickMIBRO, {"Right Right Right Right Right Enter"}, {}},
      {kPickMIBRO, {"Right Right Right Enter"}, {"ADAUGARE SOLD / Banca in lei", "JURNAL:    MIBRO "}},
      {kPickMIC, {"Up", "Up", "Alt-L"}, {"Listare document: DISP  DP-2", "Destinatia"}},
      {kPickMIC, {"Up", "Alt-L"}, {}},
      {kPickMIC, {"Right Right Right Right Right Right Enter", "Enter"}, {"Tip imprimanta:", "Cod lista:"}},
      {kPickMIC, {"Up", "Right Right Right Right Right Right Enter", "Enter"}, {}},
      {kPickMIBEU, {"F2"}, {"Suma totala   : 200.00 EUR / 990.00 lei", "in documentele: OP-10/.."}},
      {kPickMIC, {"F2"}, {}},
      {kPickMIBRO, {"F2"}, {}},
      {kPickFamilyMI, {"Right Enter"}, {"VIZUALIZARE INCASARE / ", "Nr.docum. : CH-3"}},
      // Last: the closing asks for the sheet of the current document.
      {kPickMIC, {"Right Right Right Right Enter"}, {"Inchidere FILA", "250002"}},
  };
  start();
  for (const Case& c : cases) {
    run(c.pick + c.bar);
    for (const std::string& x : c.shown) EXPECT_TRUE(saw(x)) << named(c.pick + c.bar) << " " << x << "\n" << seen_;
    if (c.shown.empty()) {
      for (const char* x : kOperationTexts) EXPECT_FALSE(saw(x)) << named(c.pick + c.bar) << " " << x << "\n" << seen_;
    }
  }
}

// The listings: the sheet prints and the selective list inside a journal
// (in currency only for a currency journal), the balances for a family.
TEST_F(IncBrowse, TheListingsOfAJournalAndOfAFamily) {
  const char* const journal_items[] = {"Document inc/plata", "Fila utilizator    ", "Fila utilizator-sel",
                                       "Fila tip registru  ", "Fila tip borderou  ", "Listare selectiva: ",
                                       " -in lei           ", " -liste utilizator ", "Export in Excel    "};
  const char* const family_items[] = {"Solduri jurnale   ", "Listare selectiva:", "-in lei           ",
                                      "-in valuta si lei ", "-liste utilizator ", "Export in Excel   "};
  struct Case {
    Keys keys;
    std::vector<const char*> items;
    bool currency;  // " -in valuta si lei " offered
  };
  const Case cases[] = {
      {kPickMIC + Keys{"Right Right Right Right Right Right Enter"}, {std::begin(journal_items), std::end(journal_items)}, false},
      {kPickMIBEU + Keys{"Right Right Right Right Right Right Enter"}, {std::begin(journal_items), std::end(journal_items)}, true},
      {kPickFamilyMI + Keys{"Right Right Enter"}, {std::begin(family_items), std::end(family_items)}, false},
  };
  start();
  for (const Case& c : cases) {
    run(c.keys);
    const std::string& s = seen_;
    for (const char* item : c.items) EXPECT_NE(s.find(item), std::string::npos) << named(c.keys) << " " << item << "\n" << s;
    // (Items stand one blank inside the frame: the journal's has two.)
    EXPECT_EQ(s.find("  -in valuta si lei ") != std::string::npos, c.currency) << named(c.keys) << "\n" << s;
  }
  // The two rules are lines of box characters, 19 and 18 wide.
  run(kPickMIC + Keys{"Right Right Right Right Right Right Enter"});
  EXPECT_NE(seen_.find("\xB3 " + std::string(19, '\xC4') + " \xB3"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("\xB3 " + std::string(18, '\xC4') + "  \xB3"), std::string::npos) << seen_;
}

TEST_F(IncBrowse, AListingNotInTheProgramSaysSoAndRunsWhenItIs) {
  // The user sheet from the current one, the selected one from the
  // first; the selective list in lei under the journal's list code.
  const std::tuple<Keys, const char*, const char*, const char*> cases[] = {
      {{"Right Right Right Right Right Right Enter", "Down Enter"}, "INC_PFILA", "Functia INC_PFILA nu este disponibila !",
       "Fila: de la  : 250002"},
      {{"Right Right Right Right Right Right Enter", "Down Down Enter"}, "INC_PFILA",
       "Functia INC_PFILA nu este disponibila !", "Fila: de la  : 250000"},
      {{"Right Right Right Right Right Right Enter", "Down Down Down Down Down Down Enter"}, "INC_PRINT",
       "Functia INC_PRINT nu este disponibila !", "Cod lista:      L_MIC_S"},
  };
  start();
  for (const auto& [keys, function, message, shown] : cases) {
    const xb::NativeFn real = rt().registry().find(function);
    rt().registry().add(function, nullptr);
    run(kPickMIC + keys);
    EXPECT_TRUE(saw(message)) << function << "\n" << seen_;
    EXPECT_FALSE(saw(shown)) << function << "\n" << seen_;
    rt().registry().add(function, real);
    run(kPickMIC + keys);
    EXPECT_FALSE(saw(message)) << function << "\n" << seen_;
    EXPECT_TRUE(saw(shown)) << function << "\n" << seen_;
  }
}

// The view from the browse pages with PgUp/PgDn and moves the browse with
// it, ending at either end; outside the browse any key ends it.
TEST_F(IncBrowse, TheViewPagesThroughTheBrowse) {
  struct Case {
    const char* name;
    Keys keys;
    const char* call;
    std::vector<std::string> shown;
    bool paging;
  };
  const Case cases[] = {
      {"back to the start", kPickMIC + Keys{"Right Enter", "PgUp", "PgUp", "PgUp", "PgUp", "PgUp"}, "OP_INC()",
       {"INCASARE CH-3", kBalance, "PLATA DP-2", "INCASARE CH-1", kBalance},
       true},
      {"down at the end", kPickMIC + Keys{"Up", "Right Enter", "PgDn", "PgDn"}, "OP_INC()",
       {kBalance, "INCASARE CH-3"}, true},
      {"any other key", kPickMIC + Keys{"Right Enter", "Enter"}, "OP_INC()", {"INCASARE CH-3"}, true},
      {"outside the browse", {"PgUp"}, "OP_INC('V')", {"PLATA OP-9"}, false},
  };
  start();
  // Without a mouse the keys are spelled out on the bottom row.
  H_MPRESENT(false);
  dbf::Table* t = nullptr;
  for (const Case& c : cases) {
    if (!c.paging) {
      ASSERT_TRUE(H_USEALIAS("inc", Value(), "S"));
      t = areas().table(areas().area_of("inc"));
      ASSERT_TRUE(t->go_to(7).ok());
    }
    run(c.keys, c.call);
    EXPECT_EQ(forms_shown(screens_), c.shown) << c.name << "\n" << seen_;
    EXPECT_EQ(seen_.find("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire") != std::string::npos, c.paging)
        << c.name << "\n" << seen_;
  }
}

TEST_F(IncBrowse, TheViewWithoutTheFormSaysSo) {
  start();
  rt().registry().add("INC_GETS", nullptr);
  run(kPickMIC + Keys{"Right Enter"});
  EXPECT_NE(seen_.find("Functia INC_GETS nu este disponibila !"), std::string::npos) << seen_;
}

// The entry puts back the caller's work area and the table's order and
// record; "V" views without a journal pick.
TEST_F(IncBrowse, TheEntryDispatchesAndPutsTheTablesBack) {
  const std::tuple<const char*, std::vector<std::string>, bool> cases[] = {
      {"OP_INC('V')", {"PLATA DP-2"}, false}, {"OP_INC()", {}, true}};
  start();
  ASSERT_TRUE(H_USEALIAS("inc", Value(), "S"));
  dbf::Table* t = areas().table(areas().area_of("inc"));
  for (const auto& [call, expected, picked] : cases) {
    ASSERT_TRUE(t->set_order(2).ok());
    ASSERT_TRUE(t->go_to(3).ok());
    const int caller = areas().area_of("csch") > 0 ? areas().area_of("csch") : 1;
    ASSERT_TRUE(areas().select(caller).ok());
    run({}, call);
    EXPECT_EQ(forms_shown(screens_), expected) << call << "\n" << seen_;
    EXPECT_EQ(seen_.find("Selectare jurnal") != std::string::npos, picked) << call;
    EXPECT_EQ(t->order(), 2) << call;
    EXPECT_EQ(t->recno(), 3u) << call;
    EXPECT_EQ(areas().current(), caller) << call;
  }
}

// The second explanation's help: the rubric of the kind for a type with
// the flag "c" (the receipts of MIC here), the code help for a type
// without it (those of MIBRO) and for a kind without its rubric.
TEST_F(IncBrowse, TheSecondExplanationHelpOffersTheRubricOfTypesThatKeepATerm) {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", "Ic");
  ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(),
                                  {{{"NRJUR", Value("MIC  ")}, {"COD", Value("CHIT ")}, {"MODEL", Value("A")},
                                    {"DENUM", Value("Chitanta")}, {"DESCH", Value(true)},
                                    {"DESCR", Value(tdoc_descriptor(memo, 'A', PageFormat{}).value_or(""))}}})
                  .ok());
  auto term = [](const char* code, const char* name) {
    return vdinit::Record{{"RUB", Value("Tip incasare")}, {"TERM", Value(code)}, {"LUNG", Value::num(10)},
                          {"UPPER", Value(true)}, {"TIP", Value("Mt")}, {"DEN", Value(name)}};
  };
  ASSERT_TRUE(vdinit::add_records(dir_, schema::dict(), {term("NUMERAR", "Numerar"), term("CARD", "Card")}).ok());
  ASSERT_TRUE(vdinit::add_records(dir_, schema::inc(),
                                  {{{"NRJUR", Value("MIBRO")}, {"NRFILA", Value("250001")}, {"TIPIP", Value("I")},
                                    {"TIPDOC", Value("CHIT ")}, {"MODEL", Value("A")}, {"NRDOC", Value("CH-8")}}})
                  .ok());
  const std::pair<uint32_t, bool> cases[] = {{5, true}, {8, false}, {3, false}};  // CH-3, CH-8, DP-2
  start();
  (void)rt().eval("INC_LOBSFAC()");
  ASSERT_TRUE(H_USEALIAS("inc", Value(), "S"));
  ASSERT_TRUE(H_USEALIAS("tdoc", Value(), "S"));
  dbf::Table* t = areas().table(areas().area_of("inc"));
  for (const auto& [recno, rubric] : cases) {
    ASSERT_TRUE(t->go_to(recno).ok());
    ASSERT_TRUE(areas().select(areas().area_of("inc")).ok());
    run({}, "HLP_OBS2FAC('', 27)");
    EXPECT_EQ(seen_.find("Numerar") != std::string::npos, rubric) << recno << "\n" << seen_;
  }
}

}  // namespace
}  // namespace vd::incbrowsetest
