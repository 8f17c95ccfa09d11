// Two stations on one data directory: this one holds a receipt's dialog
// open while a second program (lotm_station) validates the receipt or
// changes its lots.  This station's line changes are then refused and
// the other station's work is what stays.
#include <gtest/gtest.h>

#include "tests/receipts/lotm/lotm_ops_test_base.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::lotmtest {
namespace {

class LotStationsTest : public LotOpsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LotOpsTest::SetUp());
    other_ = std::make_unique<vdtest::CommandStation>(LOTM_STATION);
    ASSERT_EQ((*other_)("begin " + dir_), "OK");
  }
  // Whatever the two did, the lots' files and indexes agree.
  void TearDown() override {
    other_.reset();
    std::unique_ptr<dbf::Table> t;
    bool opened = dbf::Table::open(dir_ + "LOTM", {false, true}, &t).ok();
    for (const auto& ix : schema::lotm().indexes) opened = opened && t->attach_index(dir_ + ix.file).ok();
    EXPECT_TRUE(opened);
    if (opened) {
      EXPECT_EQ(dbf::check(*t), std::vector<std::string>{});
    }
    if (t) (void)t->close();
    LotOpsTest::TearDown();
  }

  // The other station runs command now, or (what this returns) while this
  // one's lot form is open.
  std::function<void()> other_station(const std::string& command, bool while_form_open) {
    answer_.clear();
    std::function<void()> act = [this, command] { answer_ = (*other_)(command); };
    if (while_form_open) return act;
    act();
    return nullptr;
  }

  std::unique_ptr<vdtest::CommandStation> other_;
  std::string answer_;
};

TEST_F(LotStationsTest, AReceiptValidatedElsewhereAfterTheDialogOpenedBlocksItsLines) {
  struct Row {
    const char* what;
    const char* call;
    bool while_form_open;
    std::string keys;
    const char* message;
  };
  const Row rows[] = {
      {"add", "OP_LOTM('A', '')", true, lot_keys("N1", 9), "Modificari de alt Utilizator. ADAUGARE NEPERMISA !"},
      {"edit", "OP_LOTM('E', '')", false, "", "Modificari de alt Utilizator. MODIFICARE NEPERMISA !"},
      {"edit, form open", "OP_LOTM('E', '')", true, lot_keys("", 9),
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !"},
      {"delete", "OP_LOTM('D', '')", true, "\"D\"", "Modificari de alt Utilizator. STERGERE NEPERMISA !"},
      {"delete all", "OP_LOTM('d', '')", false, "Home, Enter", "Modificari de alt Utilizator. STERGERE NEPERMISA !"},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(hold_receipt("000001", "E"));  // the dialog reads the receipt
    ASSERT_TRUE(on_lot("000001", "A1"));
    type_in(r.call, {r.keys}, other_station("validate 000001", r.while_form_open));
    EXPECT_EQ(answer_.rfind("OK", 0), 0u) << r.what << ": " << answer_;
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.what << "\n" << seen_;
    EXPECT_EQ(live_lots(), "000001/A1=10 000001/B1=4 000002/C1=7") << r.what;
  }
  EXPECT_EQ(logged(""), 0);
}

// Both stations change the same lot, or add the same key: the one that
// saves second is refused and the first one's lot stays.
TEST_F(LotStationsTest, TheSecondSaveOfTheSameLotIsRefused) {
  struct Row {
    const char* what;
    const char* receipt;
    const char* call;
    const char* lot;
    std::string here;  // the keys typed into this station's form
    const char* command;
    const char* message;
    const char* lots_after;
  };
  const Row rows[] = {
      {"edit", "000001", "OP_LOTM('E', '')", "A1", lot_keys("", 11), "editlot 000001 A1 20",
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !", "000001/A1=20 000001/B1=4 000002/C1=7"},
      {"add", "000003", "OP_LOTM('A', '')", "", lot_keys("N1", 1), "addlot 000003 N1 2",
       "Modificari de alt utilizator. ADAUGARE ABANDONATA !", "000001/A1=20 000001/B1=4 000002/C1=7 000003/N1=2"},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(hold_receipt(r.receipt, "E"));
    if (*r.lot) {
      ASSERT_TRUE(on_lot(r.receipt, r.lot));
    }
    // The other station saves once this one's form is filled in.
    const std::string filled = r.here.substr(0, r.here.rfind(" Ctrl-W"));
    type_in(r.call, {filled, "Ctrl-W"}, other_station(r.command, true), 2);
    EXPECT_EQ(answer_.rfind("OK", 0), 0u) << r.what << ": " << answer_;
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.what << "\n" << seen_;
    EXPECT_EQ(live_lots(), r.lots_after) << r.what;
  }
}

}  // namespace
}  // namespace vd::lotmtest
