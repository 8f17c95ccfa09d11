// A power cut at any sync of an invoice's validation loses every write not
// yet synced; after the next start's roll-back the invoices, their lines
// and the lots are wholly as before the validation or wholly as after it,
// and their indexes agree with them.
#include "tests/issues/fac/fac_valid_fixture.h"
#include "tests/support/power_cut.h"

namespace vd::facvalidtest {
namespace {

using FacValidPowerTest = vdtest::ValidationPowerTest<FacValidTest>;

// Invoice 000002 has three lines on three lots.
TEST_F(FacValidPowerTest, APowerCutAtAnySyncLeavesTheInvoiceItsLinesAndLotsAsBeforeOrAsAfter) {
  const int runs = cut_validation({&schema::fac(), &schema::facr(), &schema::lotm()},
                                  [&] { return go_doc("FV", "000002") && FAC_VALID("V  ", Value()); });
  EXPECT_GT(runs, 3) << "the validation syncs the disk";
}

}  // namespace
}  // namespace vd::facvalidtest
