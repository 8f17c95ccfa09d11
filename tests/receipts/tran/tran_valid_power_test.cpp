// A power cut at any sync of a receipt's validation loses every write not
// yet synced; after the next start's roll-back the receipts and their
// lots are wholly as before the validation or wholly as after it, and
// their indexes agree with them.
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/power_cut.h"

namespace vd::tranvalidtest {
namespace {

using TranValidPowerTest = vdtest::ValidationPowerTest<TranValidTest>;

// Receipt 250001 has two lots.
TEST_F(TranValidPowerTest, APowerCutAtAnySyncLeavesTheReceiptAndItsLotsAsBeforeOrAsAfter) {
  const int runs = cut_validation({&schema::tran(), &schema::lotm()}, [&] { return go_receipt("250001") && TRAN_VALID("V  "); });
  EXPECT_GT(runs, 3) << "the validation syncs the disk";
}

}  // namespace
}  // namespace vd::tranvalidtest
