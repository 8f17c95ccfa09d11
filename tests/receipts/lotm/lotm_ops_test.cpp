// The lot operations from the receipt dialog: what each one writes, and
// how a receipt or lot changed since the dialog (or the form) read it
// refuses the change and leaves the lots as they were.
#include "tests/receipts/lotm/lotm_ops_test_base.h"
#include "ui/form/form.h"

namespace vd::lotmtest {
namespace {

const char* kOriginal = "000001/A1=10 000001/B1=4 000002/C1=7";

TEST_F(LotOpsTest, AddingWritesEachConfirmedLineUntilEsc) {
  ASSERT_TRUE(hold_receipt("000003", "E"));
  type_in("OP_LOTM('A', '')", {lot_keys("N1", 5), lot_keys("A1", 2.5)});  // the third form is left with Esc
  EXPECT_EQ(live_lots(), std::string(kOriginal) + " 000003/N1=5 000003/A1=2.5");
  EXPECT_EQ(logged("A"), 2);
  EXPECT_EQ(logged("", "<"), 0);
  // The dialog's lot table stays on the lot added last; the receipt's
  // counter is not touched by its lines.
  Value code;
  (void)open_table("lotm")->get("CODMAT", &code);
  EXPECT_EQ(code.str(), padr_text("A1", 15));
  ASSERT_TRUE(on_receipt("000003"));
  Value n;
  (void)open_table("tran")->get("NB_UPD", &n);
  EXPECT_EQ(n.n(), 0);
}

// A key the form let through but another user added before the save: the
// duplicate's appended record is deleted again, not left blank.  A key
// already there the form refuses itself.
TEST_F(LotOpsTest, AnAddOverAnExistingKeyRemovesItsRecord) {
  ASSERT_TRUE(hold_receipt("000001", "E"));
  type_in("OP_LOTM('A', '')", {"\"A1\" Enter"});
  EXPECT_NE(seen_.find("Lot EXISTENT !"), std::string::npos) << seen_;
  EXPECT_EQ(live_lots(), kOriginal);
  const std::string typed = lot_keys("N1", 3);
  type_in("OP_LOTM('A', '')", {typed.substr(0, typed.rfind(" Ctrl-W")), "Ctrl-W"},
          [this] { add_lot_elsewhere("000001", "N1", 5); }, 2);
  EXPECT_NE(seen_.find("Modificari de alt utilizator. ADAUGARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(live_lots(), std::string(kOriginal) + " 000001/N1=5");
  const std::vector<StoredLot> all = stored_lots(true);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_TRUE(all.back().deleted);
  EXPECT_EQ(logged(""), 0);
  EXPECT_EQ(logged("", "<"), 0);
}

TEST_F(LotOpsTest, EditingMovesTheLotsCounterOnAndWrapsAfter999) {
  struct Row {
    const char* code;
    double qty;
    int counter_after;
  };
  for (const Row r : {Row{"A1", 12, 2}, Row{"B1", 6, 0}}) {
    ASSERT_TRUE(hold_receipt("000001", "E"));
    ASSERT_TRUE(on_lot("000001", r.code));
    type_in("OP_LOTM('E', '')", {lot_keys("", r.qty)});
    const std::vector<StoredLot> all = stored_lots();
    const StoredLot* l = find_lot(all, "000001", r.code);
    ASSERT_NE(l, nullptr) << r.code;
    EXPECT_EQ(l->stoci, r.qty) << r.code;
    EXPECT_EQ(l->counter, r.counter_after) << r.code;
  }
  EXPECT_EQ(logged("E"), 2);
  EXPECT_EQ(logged("", "<"), 0);
}

// A lot's article passed its field, or the receipt's location stood, then
// another station deleted it before the clerk accepted the form: the save
// looks it up again under the receipt's lock and refuses with the field's
// message, appending nothing, and the form is typed again, on the article
// (the location, the receipt's, cannot be typed: the form starts where it
// always does).  An edit, whose form keeps the article and location as the
// lot has them, judges neither again: it is saved.
TEST_F(LotOpsTest, AnArticleOrLocationDeletedBeforeTheSaveSendsTheLotBackToItsField) {
  struct Case {
    const char* what;
    const char* op;
    const char* code;  // the article added, or the lot edited
    const schema::TableLayout* table;
    const char* deleted;  // its COD
    const char* field;    // the field resumed on, "" none
    const char* message;  // "" when saved
  };
  // Each case's delete stays for the next: they name different records.
  const Case cases[] = {
      {"edit, article kept", "E", "A1", &schema::nomm(), "A1", "", ""},
      {"add, article", "A", "N1", &schema::nomm(), "N1", "CODMAT", "Articol INEXISTENT !"},
      {"add, location", "A", "C1", &schema::gest(), "D1", "", "Gestiune INEXISTENTA !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool add = std::string(c.op) == "A";
    ASSERT_TRUE(hold_receipt(add ? "000003" : "000001", "E"));
    if (!add) {
      ASSERT_TRUE(on_lot("000001", c.code));
    }
    const std::string before = live_lots();
    const std::string typed = lot_keys(add ? c.code : "", 12);
    bool refused = false, back_on_field = false;
    at_wait_ = [&] {
      const Value active = GETACTIVE();
      refused = refused || (*c.message && seen_.find(c.message) != std::string::npos);
      back_on_field = back_on_field || (refused && *c.field && active.is_array() &&
                                        active.arr()[G_NAME - 1].str() == std::string("GETN_") + c.field);
    };
    // The lot typed, the other station's delete, then the form accepted.
    type_in(std::string("OP_LOTM('") + c.op + "', '')", {typed.substr(0, typed.rfind(" Ctrl-W")), "Ctrl-W"},
            [&] { vdtest::delete_as_another_station(dir_, *c.table, {{"COD", c.deleted}}); }, 2);
    at_wait_ = nullptr;
    EXPECT_EQ(refused, *c.message != '\0') << seen_;
    EXPECT_EQ(back_on_field, *c.field != '\0') << seen_;
    if (*c.message) {
      EXPECT_EQ(live_lots(), before);
    } else {
      EXPECT_EQ(live_lots(), "000001/A1=12" + before.substr(before.find(' ')));
    }
  }
  EXPECT_EQ(logged("A"), 0);
  EXPECT_EQ(logged("", "<"), 0);
}

TEST_F(LotOpsTest, DeletingAskesAndRemovesTheLot) {
  ASSERT_TRUE(hold_receipt("000001", "E"));
  ASSERT_TRUE(on_lot("000001", "A1"));
  run("OP_LOTM('D', '')", "\"N\"");
  EXPECT_EQ(live_lots(), kOriginal);
  ASSERT_TRUE(on_lot("000001", "A1"));
  run("OP_LOTM('D', '')", "\"D\"");
  EXPECT_EQ(live_lots(), "000001/B1=4 000002/C1=7");
  EXPECT_EQ(logged("S"), 1);
}

TEST_F(LotOpsTest, DeletingAllRemovesOnlyTheReceiptsLots) {
  ASSERT_TRUE(hold_receipt("000001", "E"));
  ASSERT_TRUE(on_lot("000001", "A1"));
  run("OP_LOTM('d', '')", "Esc");
  EXPECT_EQ(live_lots(), kOriginal);
  run("OP_LOTM('d', '')", "", {"Enter"});  // the box starts on " Abandon "
  EXPECT_EQ(live_lots(), kOriginal);
  run("OP_LOTM('d', '')", "", {"Home", "Enter"});  // " Stergere toate "
  EXPECT_NE(seen_.find("Stergeti toate randurile documentului de intrare ?"), std::string::npos);
  EXPECT_EQ(live_lots(), "000002/C1=7");
  EXPECT_EQ(logged("S"), 2);
  EXPECT_EQ(logged("", "<"), 0);
}

// Each operation against a receipt changed (here: validated) by another
// station after the dialog read it, before the operation or while its
// form is open.  Nothing of the lots changes and nothing is logged.
TEST_F(LotOpsTest, AReceiptChangedElsewhereRefusesEveryLineChange) {
  struct Row {
    const char* what;
    const char* call;
    const char* lot;  // the window's current lot
    bool while_form_open;
    std::string keys;  // typed into the form, when it shows
    const char* message;
    bool form_shown;
  };
  const Row rows[] = {
      {"add", "OP_LOTM('A', '')", "", false, "", "Modificari de alt Utilizator. ADAUGARE NEPERMISA !", false},
      {"add, form open", "OP_LOTM('A', '')", "", true, lot_keys("N1", 9),
       "Modificari de alt Utilizator. ADAUGARE NEPERMISA !", true},
      {"edit", "OP_LOTM('E', '')", "A1", false, "", "Modificari de alt Utilizator. MODIFICARE NEPERMISA !", false},
      {"edit, form open", "OP_LOTM('E', '')", "A1", true, lot_keys("", 9),
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !", true},
      {"delete", "OP_LOTM('D', '')", "A1", true, "\"D\"", "Modificari de alt Utilizator. STERGERE NEPERMISA !", true},
      {"delete all", "OP_LOTM('d', '')", "A1", false, "Home, Enter", "Modificari de alt Utilizator. STERGERE NEPERMISA !",
       false},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(hold_receipt("000001", "E"));
    if (*r.lot) {
      ASSERT_TRUE(on_lot("000001", r.lot));
    }
    auto change = [this] { change_receipt("000001", "V  "); };
    if (!r.while_form_open) change();
    type_in(r.call, {r.keys}, r.while_form_open ? std::function<void()>(change) : nullptr);
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.what << "\n" << seen_;
    EXPECT_EQ(form_shown(), r.form_shown) << r.what;
    EXPECT_EQ(live_lots(), kOriginal) << r.what;
  }
  EXPECT_EQ(logged(""), 0);
}

// The lot itself changed elsewhere while its form was open.
TEST_F(LotOpsTest, ALotChangedWhileItsFormIsOpenIsNotOverwritten) {
  struct Row {
    const char* call;
    std::string keys;
    const char* message;
  };
  const Row rows[] = {
      {"OP_LOTM('E', '')", lot_keys("", 99), "Modificari de alt utilizator. MODIFICARE ABANDONATA !"},
      {"OP_LOTM('D', '')", "\"D\"", "Modificari de alt Utilizator. STERGERE ABANDONATA !"},
  };
  int counter = 1;
  for (const Row& r : rows) {
    ASSERT_TRUE(hold_receipt("000001", "E"));
    ASSERT_TRUE(on_lot("000001", "A1"));
    type_in(r.call, {r.keys}, [this] { change_lot("000001", "A1"); });
    ++counter;
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.call << "\n" << seen_;
    const std::vector<StoredLot> all = stored_lots();
    const StoredLot* l = find_lot(all, "000001", "A1");
    ASSERT_NE(l, nullptr) << r.call;
    EXPECT_EQ(l->stoci, 10) << r.call;
    EXPECT_EQ(l->counter, counter) << r.call;
  }
  EXPECT_EQ(logged(""), 0);
}

class LotOpsWithIssuesTest : public LotOpsTest {
 protected:
  bool with_issues() const override { return true; }
};

// B1 of 000001 has an issue line: it cannot go, nor can its receipt's
// lines as a whole; A1 can.
TEST_F(LotOpsWithIssuesTest, ALotUsedByAnIssueLineStays) {
  struct Row {
    const char* call;
    const char* lot;
    const char* keys;
    const char* message;
    const char* lots_after;
  };
  const Row rows[] = {
      {"OP_LOTM('D', '')", "B1", "\"D\"", "Lot existent in Loturi de iesire. STERGERE ABANDONATA !", kOriginal},
      {"OP_LOTM('d', '')", "A1", "Home, Enter", "Lot existent in Loturi de iesire. STERGERE ABANDONATA !", kOriginal},
      {"OP_LOTM('D', '')", "A1", "\"D\"", nullptr, "000001/B1=4 000002/C1=7"},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(hold_receipt("000001", "E"));
    ASSERT_TRUE(on_lot("000001", r.lot));
    run(r.call, r.keys);
    if (r.message) {
      EXPECT_NE(seen_.find(r.message), std::string::npos) << r.call << "\n" << seen_;
    }
    EXPECT_EQ(live_lots(), r.lots_after) << r.call << " " << r.lot;
  }
  // The issue lines' table is closed again.
  EXPECT_EQ(open_table("facr"), nullptr);
}

}  // namespace
}  // namespace vd::lotmtest
