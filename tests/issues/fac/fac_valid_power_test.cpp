// A power cut at any sync of an invoice's validation loses every write not
// yet synced; after the next start's roll-back the invoices, their lines
// and the lots are wholly as before the validation or wholly as after it,
// and their indexes agree with them.
#include "tests/issues/fac/fac_valid_fixture.h"
#include "tests/support/power_cut.h"

namespace vd::facvalidtest {
namespace {

class FacValidPowerTest : public FacValidTest {
 protected:
  // Validates invoice 000002 (three lines on three lots); false when the
  // program ended.
  bool validate_invoice() {
    start();
    bool done = vdtest::until_its_end([&] { return go_doc("FV", "000002") && FAC_VALID("V  ", Value()); });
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

TEST_F(FacValidPowerTest, APowerCutAtAnySyncLeavesTheInvoiceItsLinesAndLotsAsBeforeOrAsAfter) {
  const int runs = vdtest::cut_at_every_sync({{&schema::fac(), &schema::facr(), &schema::lotm()},
                                              "JURNAL/JURMARFA.JUR",
                                              [&] { return fresh(); },
                                              [&] { return validate_invoice(); },
                                              [&] { next_start(); }});
  EXPECT_GT(runs, 3) << "the validation syncs the disk";
}

}  // namespace
}  // namespace vd::facvalidtest
