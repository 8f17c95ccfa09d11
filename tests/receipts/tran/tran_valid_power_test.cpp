// A power cut at any sync of a receipt's validation loses every write not
// yet synced; after the next start's roll-back the receipts and their
// lots are wholly as before the validation or wholly as after it, and
// their indexes agree with them.
#include "framework/commands/htools_dates.h"
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/power_cut.h"

namespace vd::tranvalidtest {
namespace {

const std::vector<const schema::TableLayout*> kTables = {&schema::tran(), &schema::lotm()};

// The validation stamps the receipt with the time: every run at the same one.
std::chrono::system_clock::time_point fixed_now() { return std::chrono::system_clock::from_time_t(1741600000); }

class TranValidPowerTest : public TranValidTest {
 protected:
  void SetUp() override {
    TranValidTest::SetUp();
    set_clock(fixed_now);
  }
  void TearDown() override {
    set_clock(nullptr);
    TranValidTest::TearDown();
  }

  // Validates receipt 250001 (two lots); false when the program ended.
  bool validate_receipt() {
    start();
    bool done = false;
    try {
      done = go_receipt("250001") && TRAN_VALID("V  ");
    } catch (...) {  // the program ended: nothing more of it reaches the disk
    }
    stop();
    return done;
  }

  // The start after the cut: an interrupted update is rolled back.
  void next_start() {
    start();
    try {
      EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
    } catch (...) {
      ADD_FAILURE() << "the start ended the program: a journal it cannot read";
    }
    stop();
  }
};

TEST_F(TranValidPowerTest, APowerCutAtAnySyncLeavesTheReceiptAndItsLotsAsBeforeOrAsAfter) {
  const auto before = vdtest::tables_of(dir_, kTables);
  ASSERT_TRUE(validate_receipt());
  const auto after = vdtest::tables_of(dir_, kTables);
  for (size_t i = 0; i < kTables.size(); ++i) ASSERT_NE(after[i].records, before[i].records) << kTables[i]->file;
  int k = 1;
  for (; !HasFailure(); ++k) {  // the first cut that goes wrong tells the story
    SCOPED_TRACE("power cut at sync " + std::to_string(k));
    vdtest::remove_scratch(root_);
    build_database();
    bool cut = false;
    {
      vdtest::PowerCutDisk disk(k);
      (void)validate_receipt();
      cut = disk.cut();
      disk.cut_now();  // a run that ended is cut after its end
      EXPECT_TRUE(disk.cut_status().ok()) << disk.cut_status().to_string();
    }
    next_start();
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    EXPECT_EQ(vdtest::before_or_after(vdtest::tables_of(dir_, kTables), before, after, kTables), "");
    EXPECT_EQ(vdtest::index_problems(dir_, kTables), std::vector<std::string>{});
    if (!cut) break;
  }
  EXPECT_GT(k, 3) << "the validation syncs the disk";
}

}  // namespace
}  // namespace vd::tranvalidtest
