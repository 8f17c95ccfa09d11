// A power cut at any sync of a receipt's validation loses every write not
// yet synced; after the next start's roll-back the receipts and their
// lots are wholly as before the validation or wholly as after it, and
// their indexes agree with them.
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/power_cut.h"

namespace vd::tranvalidtest {
namespace {

class TranValidPowerTest : public TranValidTest {
 protected:
  // Validates receipt 250001 (two lots); false when the program ended.
  bool validate_receipt() {
    start();
    bool done = vdtest::until_its_end([&] { return go_receipt("250001") && TRAN_VALID("V  "); });
    stop();
    return done;
  }

  // The start after the cut: an interrupted update is rolled back.
  void next_start() {
    start();
    vdtest::roll_back_interrupted();
    stop();
  }

  std::string fresh() {
    vdtest::remove_scratch(root_);
    build_database();
    return dir_;
  }
};

TEST_F(TranValidPowerTest, APowerCutAtAnySyncLeavesTheReceiptAndItsLotsAsBeforeOrAsAfter) {
  const int runs = vdtest::cut_at_every_sync({{&schema::tran(), &schema::lotm()},
                                              "JURNAL/JURMARFA.JUR",
                                              [&] { return fresh(); },
                                              [&] { return validate_receipt(); },
                                              [&] { next_start(); }});
  EXPECT_GT(runs, 3) << "the validation syncs the disk";
}

}  // namespace
}  // namespace vd::tranvalidtest
