// The receipts' entry and browse on the virtual console: the journal or
// family picked first, the menu bars of each, the column views, the
// amounts to pay through the receipts' own rule, the start position, F3
// and the listings offered.
#include <gtest/gtest.h>

#include "framework/session/xparam.h"
#include "receipts/tranb/tran_browse.h"
#include "tests/receipts/tran/tran_browse_fixture.h"
#include "tests/support/browse_screen.h"

namespace vd::trantest {
namespace {

// Keys of the journal pick.  It opens on the last-level journals of MR
// (MRF, MRI, MRX1); the level filter cleared to "F" shows the families
// (MR, MRX).
// (The browse takes a key typed ahead of its painting as a stop, so each
// move is a wait of its own.)
using namespace vdtest::browse;
const Keys kPickMRF = {"Enter"};
const Keys kPickMRI = {"Down", "Enter"};
const Keys kPickMRX1 = {"Down", "Down", "Enter"};
const Keys kPickFamilyMR = {kFamilyLevel, "Enter"};
const Keys kPickFamilyMRX = {kFamilyLevel, "Down", "Enter"};

class TranBrowse : public TranBrowseTest {
 protected:
  // The screen once a view was chosen from "Fereastra".
  std::string in_view(const Keys& pick, int view) {
    run(view == 1 ? pick : pick + view_pick(view));
    return last();
  }
  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

const char* const kView = "VIZUALIZARE RECEPTIE";

TEST_F(TranBrowse, AJournalShowsItsReceiptsWithTheFullBarAFamilyAllWithTheReducedOne) {
  struct Case {
    Keys pick;
    const char* title;
    std::vector<const char*> bar, not_bar, shown, hidden;
  };
  const Case cases[] = {
      {kPickMRF, "Receptii si intrari / Receptii de la furnizori [ 1. Receptii]",
       {"Fereastra\xB3Vizualizare\xB3Modificare\xB3" "Adaugare\xB3Stergere\xB3Listare\xB3" "Esc-revenire"},
       {" Fereastra "},
       {"250001", "250002", "250003"},
       {"250004"}},
      {kPickMRI, "Receptii si intrari / Receptii din import [ 1. Receptii]", {"Modificare"}, {}, {"250004"},
       {"250001", "250003"}},
      {kPickFamilyMR, "Receptii si intrari [ 1. Receptii]",
       {" Fereastra \xB3 Vizualizare \xB3 Listare \xB3 Esc-revenire "},
       {"Modificare", "Adaugare", "Stergere"},
       {"250001", "250002", "250003", "250004"},
       {}},
  };
  start();
  for (const Case& c : cases) {
    run(c.pick);
    const std::string s = last();
    const std::vector<std::string> rows = rows_of(s);
    ASSERT_GT(rows.size(), 8u) << named(c.pick);
    EXPECT_NE(rows[2].find(c.title), std::string::npos) << named(c.pick) << "\n" << s;
    for (const char* b : c.bar) EXPECT_NE(rows[4].find(b), std::string::npos) << named(c.pick) << " " << b << "\n" << s;
    for (const char* b : c.not_bar) EXPECT_EQ(rows[4].find(b), std::string::npos) << named(c.pick) << " " << b;
    for (const char* r : c.shown) EXPECT_NE(s.find(r), std::string::npos) << named(c.pick) << " " << r << "\n" << s;
    for (const char* r : c.hidden) EXPECT_EQ(s.find(r), std::string::npos) << named(c.pick) << " " << r << "\n" << s;
  }
}

// The entry: "V" views the current receipt without a browse; an unusable
// VAT-on-collection table leaves at once; the caller's receipts table
// comes back as it was.
TEST_F(TranBrowse, TheEntryDispatchesAndPutsTheTablesBack) {
  struct Case {
    const char* name;
    const char* parameters;  // written before the run ("" none)
    const char* call;
    bool viewed;  // receipt 250004, record 3
    bool picked;
  };
  const Case cases[] = {
      {"view", "", "OP_TRAN('V')", true, false},
      {"browse", "", "OP_TRAN()", false, true},
      {"bad VAT table", "[TVAI]\r\nOP_TVAI_01 = {\"XX\"}\r\n", "OP_TRAN()", false, false},
  };
  start();
  ASSERT_TRUE(H_USEALIAS("tran", Value(), "S"));
  dbf::Table* t = areas().table(areas().area_of("tran"));
  for (const Case& c : cases) {
    if (*c.parameters) {
      ASSERT_EQ(xparam_save(kParamSubmemo, c.parameters, 0), "") << c.name;
    }
    ASSERT_TRUE(t->set_order(2).ok());
    ASSERT_TRUE(t->go_to(3).ok());
    ASSERT_TRUE(areas().select(areas().area_of("tran")).ok());
    const int caller = areas().area_of("csch") > 0 ? areas().area_of("csch") : 1;
    ASSERT_TRUE(areas().select(caller).ok());
    seen_.clear();
    screens_.clear();
    idles_ = 0;
    then({});
    EXPECT_TRUE(rt().eval(c.call).logical()) << c.name;
    EXPECT_EQ(saw(kView) && saw("Nr: 250004"), c.viewed) << c.name << "\n" << seen_;
    EXPECT_EQ(seen_.find("Selectare jurnal") != std::string::npos, c.picked) << c.name << "\n" << seen_;
    EXPECT_EQ(t->order(), 2) << c.name;
    EXPECT_EQ(t->recno(), 3u) << c.name;
    EXPECT_EQ(areas().current(), caller) << c.name;
    if (c.picked) {  // only the journals of this application are offered
      EXPECT_NE(seen_.find("MRX1"), std::string::npos) << seen_;
      EXPECT_EQ(seen_.find("MRZ"), std::string::npos) << seen_;
    }
  }
}

TEST_F(TranBrowse, EachViewShowsItsColumns) {
  using H = std::vector<std::string>;
  const std::pair<int, H> cases[] = {
      {1, {"Jurn.", "Gest", "Nr.rec", "T.doc", "M", "Data rec.", "Furnizor", "  Val.furn.", "  De plata", "St."}},
      {2, {"Jurn.", "Nr.rec", "T.doc", "Furnizor", "F", "Document furnizor", "  Val.furn.", "  De plata", "St."}},
      {3, {"Jurn.", "Nr.rec", "T.doc", "Furnizor", "F", "Docum.furn.", "Mon", "   Valoare", "  De plata", "St."}},
      {4, {"Jurn.", "Nr.rec", "T.doc", "Data rec.", "Furnizor", "F", "  TVA ded.", " TVA neexig.", "St."}},
      {5, {"Jurn.", "Nr.rec", "T.doc", "Nr.comanda", "Furnizor", "F", "Document furnizor", "  Val.furn.", "St."}},
      {6, {"Jurn.", "Nr.rec", "T.doc", "  Centru", "Furnizor", "F", "Document furnizor", "  Val.furn.", "St."}},
      {7, {"Jurn.", "Nr.rec", "T.doc", "F.vama", "    Document vama", "  Val. vama", "  De plata", "St."}},
      {8, {"Jurn.", "Nr.rec", "T.doc", "F.chelt", "F", "Document cheltuieli", " Val.chelt.", "  De plata", "St."}},
      {9, {"Jurn.", "Nr.rec", "Furnizor", "  De plata", "F.vama", "  De plata", "F.chelt", "  De plata"}},
      {10, {"Jurn.", "Nr.rec", "T.doc", "OpTva", "Data rec.", "Furnizor", "  Val.furn.", "  De plata", "St."}},
      {11, {"Jurn.", "Nr.rec", "T.doc", "M", "Data rec.", "Furnizor", "  Val.furn.", "  De plata", "Deleg", "St."}},
      {12, {"Jurn.", "T.doc", "Nr.rec", "Data rec.", "Furnizor", "MasaB BRFR", "Valoare BRFR", "Tip", "Faza", "EtSt"}},
  };
  start();
  for (const auto& [view, expected] : cases) {
    const std::string s = in_view(kPickMRF, view);
    EXPECT_EQ(headings(s), expected) << "view " << view << "\n" << s;
    const std::string title = "[" + rtrim(tran::view_text(view)) + "]";
    EXPECT_NE(s.find(title), std::string::npos) << title << "\n" << s;
  }
  // Without supplementary fields there is no thirteenth view.
  EXPECT_EQ(seen_.find("13. Campuri suplimentare"), std::string::npos);
}

// With fields after NB_UPD the thirteenth view shows them, giving up
// Jurn. and Nr.rec to fit the screen.
TEST_F(TranBrowse, TheSupplementaryViewDropsColumnsToFit) {
  schema::TableLayout wide = schema::tran();
  wide.fields.push_back({"OBSERVATII", 'C', 12, 0});
  wide.fields.push_back({"NRAVIZ", 'C', 8, 0});
  ASSERT_NO_FATAL_FAILURE(write_receipts(wide));
  start();
  const std::string s = in_view(kPickMRF, 13);
  const std::vector<std::string> h = headings(s);
  ASSERT_GE(h.size(), 7u) << s;
  EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + 5),
            (std::vector<std::string>{"T.doc", "Data rec.", "Furnizor", "Nr.comanda", "  Val.furn."}))
      << s;
  EXPECT_EQ(h.size(), 7u) << s;
  EXPECT_NE(s.find("[13. Campuri suplimentare]"), std::string::npos) << s;
  // Without its column the journal still bounds the receipts shown.
  EXPECT_NE(s.find("2025.03.05"), std::string::npos) << s;
  EXPECT_EQ(s.find("2025.03.09"), std::string::npos) << s;
}

// The amounts to pay come from the receipts' rule with the value, the
// paid amount and the document kind of each column; without the rule
// they are blank.
TEST_F(TranBrowse, TheAmountsToPayComeFromTheReceiptsRule) {
  struct Case {
    bool rule;
    int view;
    std::vector<std::string> cells;  // of receipt 250002, one per "De plata"
  };
  const Case cases[] = {
      {false, 1, {"            "}},
      {true, 1, {"      100.00"}},
      {true, 9, {"      100.00", "       50.00", "        0.00"}},
  };
  for (const Case& c : cases) {
    start();
    if (!c.rule) rt().registry().add("TRAN_REST", nullptr);  // as where the rule is missing
    const std::string s = in_view(kPickMRF, c.view);
    for (size_t i = 0; i < c.cells.size(); ++i)
      EXPECT_EQ(cell(s, "250002", "  De plata  ", int(i) + 1), c.cells[i]) << "view " << c.view << " #" << i << "\n" << s;
    stop();
  }
}

// The browse opens on the journal's last receipt by number, or on the
// family's latest receipt by date.
TEST_F(TranBrowse, TheBrowseStartsOnTheLastReceipt) {
  const std::pair<Keys, const char*> cases[] = {
      {kPickMRF, "Nr: 250003"}, {kPickMRI, "Nr: 250004"}, {kPickFamilyMR, "Nr: 250004"}};
  start();
  for (const auto& [pick, expected] : cases) {
    run(pick + Keys{"Right Enter"});
    EXPECT_TRUE(saw(kView)) << named(pick) << "\n" << seen_;
    EXPECT_TRUE(saw(expected)) << named(pick) << " " << expected << "\n" << seen_;
  }
}

// The record items and keys reach the record operations by name, seen
// by the screen each opens on the current receipt; on an empty browse only
// the add and the unpaid list do anything.
TEST_F(TranBrowse, RecordItemsAndKeysRunOnTheCurrentReceiptAndNotOnAnEmptyBrowse) {
  struct Case {
    Keys pick, bar;
    std::vector<const char*> shown;
  };
  const char* const kEdit = "MODIFICARE RECEPTIE";
  const char* const kAdd = "Adaugare document";
  const char* const kDelete = "STERGERE RECEPTIE";
  const char* const kModel = "Imprimanta NEOPERATIONALA !";  // the print is tried
  const char* const kUnpaid = "Fact. neplatite: ";
  const Case cases[] = {
      {kPickMRF, {"Right Right Enter"}, {kEdit, "Nr: 250003"}},
      {kPickMRF, {"Up", "Right Right Right Right Enter"}, {kDelete, "Nr: 250002"}},
      {kPickMRX1, {"Right Enter"}, {}},
      {kPickMRX1, {"Right Right Enter"}, {}},
      {kPickMRX1, {"Right Right Right Right Enter"}, {}},
      {kPickMRX1, {"Right Right Right Enter"}, {kAdd}},
      {kPickMRF, {"Up", "Alt-L"}, {kModel}},
      {kPickMRX1, {"Alt-L"}, {}},
      {kPickMRF, {"F2"}, {"Fact. neplatite: P-P0001"}},
  };
  start();
  for (const Case& c : cases) {
    run(c.pick + c.bar);
    const std::string at = named(c.pick + c.bar) + "\n" + seen_;
    for (const char* text : c.shown) EXPECT_TRUE(saw(text)) << text << "\n" << at;
    for (const char* other : {kView, kEdit, kAdd, kDelete, kModel, kUnpaid})
      if (c.shown.empty() || std::string(c.shown.front()).rfind(other, 0) != 0) {
        EXPECT_FALSE(saw(other)) << other << "\n" << at;
      }
  }
}

// F3 runs HCIF for a firm supplier that exists, with code, fiscal code and
// document date, and empties the three after; anything else only beeps.
TEST_F(TranBrowse, F3AsksTheCompanyStatusOfAnExistingFirmSupplier) {
  const std::tuple<Keys, Keys, const char*> cases[] = {
      {kPickMRF, {"Up", "F3"}, "1001/RO12345674/20250302"},
      {kPickMRF, {"F3"}, "(none)"},  // a person
      {kPickMRI, {"F3"}, "(none)"},  // no such firm
  };
  ASSERT_NO_FATAL_FAILURE(
      add_command("HCIF", "HCIF_SEEN := ALLTRIM(HCIF_COD) + \"/\" + ALLTRIM(HCIF_CIF) + \"/\" + DTOS(HCIF_DATA)"));
  start();
  for (const auto& [pick, keys, expected] : cases) {
    rt().make_public("HCIF_SEEN");
    rt().assign("HCIF_SEEN", Value("(none)"));
    run(pick + keys);
    EXPECT_EQ(rt().eval("HCIF_SEEN").str(), expected) << named(pick + keys);
    const Value* cod = rt().var("HCIF_COD");
    if (cod) {
      EXPECT_EQ(cod->deref().str(), "");
    }
  }
}

// The payables' listings only for a family (or "MR" itself); every item
// not in the program says so, and runs when it is.
TEST_F(TranBrowse, TheListingsOfAFamilyAndOfAJournal) {
  const std::tuple<Keys, const char*, bool> cases[] = {
      {kPickMRF, "Right Right Right Right Right Enter", false},
      {kPickFamilyMR, "Right Right Enter", true},
      {kPickFamilyMRX, "Right Right Enter", true},
  };
  start();
  for (const auto& [pick, bar, payables] : cases) {
    run(pick + Keys{bar});
    const std::string& s = seen_;
    for (const char* item : {"Receptie / doc.intrare", "e-Transport", " Selectiv ", "Lista receptiilor",
                             "Liste utilizator", "Export in Excel"})
      EXPECT_NE(s.find(item), std::string::npos) << named(pick) << " " << item << "\n" << s;
    for (const char* item : {"Facturi de platit-lei", "Facturi de platit-valuta", "Facturi scadente -lei",
                             "Facturi scadente -valuta"})
      EXPECT_EQ(s.find(item) != std::string::npos, payables) << named(pick) << " " << item << "\n" << s;
  }
}

// "Liste utilizator" offers the demo's receipt forms; "Lista receptiilor"
// lists from the current receipt.
TEST_F(TranBrowse, TheSelectiveListingsReachTheirTools) {
  const Keys to_list = {"Right Right Right Right Right Enter", "Down Down Enter"};  // the rule is passed over
  const Keys to_user_lists = {"Right Right Right Right Right Enter", "Down Down Down Enter"};
  start();
  run(kPickMRF + to_user_lists + Keys{"Esc"});
  EXPECT_NE(seen_.find("Liste utilizator"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("TRANJUR"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Receptii pe jurnale"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("nu este disponibila"), std::string::npos) << seen_;
  run(kPickMRF + to_list);
  EXPECT_TRUE(saw("Listare sel. lista receptiilor")) << seen_;
}

// Faza and EtSt come from the user file f5 of the receipt's type and
// number; blank without a record or without the file.
TEST_F(TranBrowse, TheTransportColumnsReadTheUserFile) {
  struct Case {
    bool installed;
    const char *faza, *etst;
  };
  const Case cases[] = {{false, "    ", "    "}, {true, "F1  ", "OK  "}};
  for (const Case& c : cases) {
    if (c.installed) {
      ASSERT_NO_FATAL_FAILURE(
          add_f5({{{"TIPDCM", Value("NIR")}, {"NRTRAN", Value("250002")}, {"SF5B22", Value("F1")}, {"SF5B23", Value("OK")}}}));
    }
    start();
    const std::string s = in_view(kPickMRF, 12);
    EXPECT_EQ(cell(s, "250002", "Faza"), c.faza) << s;
    EXPECT_EQ(cell(s, "250002", "EtSt"), c.etst) << s;
    EXPECT_EQ(cell(s, "250001", "Faza"), "    ") << s;
    stop();
  }
}

}  // namespace
}  // namespace vd::trantest
