// The receipt dialog's lines window on the virtual console, the lot key
// lookup VF_LOTM and the entry OP_LOTM's care of the caller's tables.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "platform/console/keys.h"
#include "receipts/lotm/lotm_ops.h"
#include "tests/receipts/lotm/lotm_ops_test_base.h"
#include "tests/support/key_steps.h"
#include "ui/input/keys.h"

namespace vd::lotmtest {
namespace {

class LinesWindowTest : public LotOpsTest {
 protected:
  // The lines window of a receipt run as the dialog runs it, with keys;
  // the screens of its waits are kept.
  void run_window(const std::string& nr, const std::string& oper, const std::string& script, int top = 10) {
    ASSERT_TRUE(hold_receipt(nr, oper));
    Window w = LOTM_WFILE(top);
    seen_.clear();
    idles_ = 0;
    keys(script);
    then({});
    (void)H_MULTIWINDOW({w});
  }

  static std::vector<std::string> func_key_helps(const Window& w) {
    std::vector<std::string> out;
    for (const Value& k : w.func_keys().deref().arr())
      if (key_help(k).rfind("Alt ", 0) == 0 || key_help(k).rfind("F10 ", 0) == 0) out.push_back(key_help(k));
    return out;
  }
  static std::vector<std::string> exit_key_helps(const Window& w) {
    std::vector<std::string> out;
    for (const Value& k : w.exit_keys().deref().arr()) out.push_back(key_help(k));
    return out;
  }
};

TEST_F(LinesWindowTest, ShowsOnlyTheReceiptsLotsStartingOnItsFirst) {
  run_window("000001", "E", "");
  EXPECT_NE(seen_.find("  Cod articol  "), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("A1"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("B1"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("10.000"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("C1"), std::string::npos) << seen_;
  run_window("000003", "E", "");
  EXPECT_EQ(seen_.find("A1"), std::string::npos) << seen_;
}

// A header add may store another number than the one the window was made
// with; told so by X_LOTREFRESH, the window shows the stored receipt's lots.
TEST_F(LinesWindowTest, AfterAnAddTheWindowFollowsTheStoredNumber) {
  struct Row {
    bool refresh;
    bool shows_lots;
  };
  for (const Row r : {Row{true, true}, Row{false, false}}) {
    ASSERT_TRUE(hold_receipt("000003", "A"));
    Window w = LOTM_WFILE(10);
    rt().make_public("X_LOTREFRESH");
    rt().assign("TRAN_NRTRAN", Value("000001"));
    rt().assign("X_LOTREFRESH", Value(r.refresh));
    seen_.clear();
    idles_ = 0;
    then({});
    (void)H_MULTIWINDOW({w});
    EXPECT_EQ(seen_.find("B1") != std::string::npos, r.shows_lots) << r.refresh << seen_;
    EXPECT_FALSE(rt().eval("X_LOTREFRESH").logical());
  }
}

TEST_F(LinesWindowTest, TheKeysFollowWhatTheDialogMayDo) {
  const std::string v = "Alt V      - Vizualizare rind", m = "Alt M      - Modificare rind",
                    a = "Alt A      - Adaugare rind", s = "Alt S      - Stergere rind",
                    f10 = "F10        - Meniu de operatii";
  struct Row {
    const char* receipt;
    const char* oper;
    std::vector<std::string> helps;
    bool plain_a;
  };
  const Row rows[] = {
      {"000003", "A", {v, m, a, s, f10}, true},   // a receipt being added
      {"000001", "E", {v, m, a, s, f10}, true},   // edited, not validated
      {"000002", "E", {v, m, f10}, false},        // edited, validated
      {"000001", "D", {v, m, f10}, false},        // being deleted
      {"000001", "V", {v, f10}, false},           // viewed
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(hold_receipt(r.receipt, r.oper));
    Window w = LOTM_WFILE(10);
    std::vector<std::string> got = func_key_helps(w);
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = r.helps;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << r.receipt << " " << r.oper;
    EXPECT_EQ(H_ISFUNCKEY(w, 'A'), r.plain_a) << r.receipt << " " << r.oper;
    std::vector<std::string> exits = exit_key_helps(w);
    for (const char* e : {"Enter      - Revenire", "Esc        - Revenire", "Tab        - Salt la antet",
                          "Shift Tab  - Salt la text liber"})
      EXPECT_NE(std::find(exits.begin(), exits.end(), e), exits.end()) << e;
  }
}

TEST_F(LinesWindowTest, AddingFromTheWindowShowsTheNewLine) {
  run_window("000001", "E", "Alt-A " + lot_keys("N1", 6));
  EXPECT_EQ(live_lots(), "000001/A1=10 000001/B1=4 000002/C1=7 000001/N1=6");
  EXPECT_NE(seen_.find("N1"), std::string::npos) << seen_;
  // The plain key A starts an add too (the dialog types it after a new
  // receipt's header is saved).
  run_window("000001", "E", "\"A\" " + lot_keys("C1", 1));
  EXPECT_NE(live_lots().find("000001/C1=1"), std::string::npos) << live_lots();
}

// While lots are added one after another, the window under the form
// shows each one saved before the next form opens (the window starts
// below the form, to be seen).
TEST_F(LinesWindowTest, TheWindowShowsEachLotAsItIsAdded) {
  run_window("000001", "E", "Alt-A " + lot_keys("N1", 6), 19);
  EXPECT_EQ(live_lots(), "000001/A1=10 000001/B1=4 000002/C1=7 000001/N1=6");
  // The first wait after the keys is the second form's.
  const std::string under_second_form = seen_.substr(0, 25 * 81);
  EXPECT_NE(under_second_form.find("ADAUGARE LOT DE INTRARE/STOC"), std::string::npos) << under_second_form;
  EXPECT_NE(under_second_form.find("N1"), std::string::npos) << under_second_form;
}

TEST_F(LinesWindowTest, DeletingTheCurrentLineTakesItOffTheWindow) {
  run_window("000001", "E", "Alt-S \"D\"");
  EXPECT_EQ(live_lots(), "000001/B1=4 000002/C1=7");
  // The last screen kept shows the window without the deleted line.
  const std::string last = seen_.substr(seen_.size() - 25 * 81);
  EXPECT_EQ(last.find("A1 "), std::string::npos) << last;
  EXPECT_NE(last.find("B1"), std::string::npos) << last;
}

TEST_F(LinesWindowTest, TheOperationsMenuListsTheStatesOperationsAndTheArticle) {
  run_window("000001", "E", "F10");
  for (const char* item : {"Vizualizare", "Modificare", "Adaugare", "Stergere toate", "Vizualizare articol"})
    EXPECT_NE(seen_.find(item), std::string::npos) << item << "\n" << seen_;
  run_window("000002", "E", "F10");
  EXPECT_NE(seen_.find("Modificare"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Stergere"), std::string::npos) << seen_;
}

// VF_LOTM: the key or a prefix of it, in order 1, with the position kept
// or moved by the soft-seek rule, the caller's order and area kept.
TEST_F(LotOpsTest, TheLotLookupFindsKeysAndPrefixes) {
  struct Row {
    const char* key;
    bool soft;
    bool found;
    int counter;
    const char* ends_on;  // the lot lotm stands on after
  };
  const Row rows[] = {
      {"000001A1             D1  ", false, true, 1, "A1"},
      {"000001B1", false, true, 999, "B1"},
      {"000001Z", false, false, 0, "B1"},  // not found: back where it was
      {"000001Z", true, false, 2, "C1"},   // soft seek: on the next lot
      {"000009", false, false, 0, "B1"},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(on_lot("000001", "B1"));
    dbf::Table* t = open_table("lotm");
    ASSERT_TRUE(t->set_order(3).ok());
    ASSERT_TRUE(areas().select(areas().area_of("tran")).ok());
    rt().settings().softseek = r.soft;
    rt().make_public("XN");
    rt().make_public("XC");
    const Value found = eval(std::string("VF_LOTM('") + r.key + "', @XN, @XC)");
    rt().settings().softseek = false;
    EXPECT_EQ(found.logical(), r.found) << r.key;
    EXPECT_EQ(rt().var("XC")->deref().n(), r.counter) << r.key;
    Value code;
    (void)t->get("CODMAT", &code);
    EXPECT_EQ(code.str(), padr_text(r.ends_on, 15)) << r.key;
    EXPECT_EQ(t->order(), 3) << r.key;
    EXPECT_EQ(areas().current(), areas().area_of("tran")) << r.key;
  }
}

// An index that points at a record of another key is broken: the program
// stops rather than take the wrong lot.
TEST_F(LotOpsTest, ABrokenLotIndexStopsTheProgram) {
  (void)areas().close_all();
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "LOTM", {true, false}, &t).ok());
    ASSERT_TRUE(t->go_to(1).ok());
    ASSERT_TRUE(t->put("NRTRAN", Value("000009")).ok());
    ASSERT_TRUE(t->close().ok());
  }
  ASSERT_TRUE(open_lots());
  try {
    VF_LOTM(Value("000001A1"));
    ADD_FAILURE() << "no stop";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "Indecsii fisierului " + catalog_file_name(catalog_entry("lotm")) + " distrusi !");
  }
}

// OP_LOTM closes what it opened, gives back what it found open, and sends
// any other letter to the register browse with the kind kept.
TEST_F(LotOpsTest, TheEntryLeavesTheCallersTablesAsTheyWere) {
  ASSERT_TRUE(hold_receipt("000001", "E"));
  dbf::Table* tran = open_table("tran");
  ASSERT_TRUE(tran->set_order(2).ok());
  run("OP_LOTM('', 'I')");
  EXPECT_NE(seen_.find("Loturi de intrare ["), std::string::npos) << seen_;
  run("OP_LOTM('X', 'S')");
  EXPECT_NE(seen_.find("Loturi de stoc ["), std::string::npos) << seen_;
  EXPECT_EQ(open_table("cont"), nullptr);
  EXPECT_EQ(open_table("tjur"), nullptr);
  EXPECT_EQ(tran->order(), 2);
}

}  // namespace
}  // namespace vd::lotmtest
