// A power cut at any sync of the monthly average loses every write not yet
// synced; after the next start's roll-back the documents, their lines and
// the cards are wholly as before the run or wholly as after it, and their
// indexes agree with them.
#include <gtest/gtest.h>

#include "cards/functions.h"
#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_cmp.h"
#include "framework/data/journal.h"
#include "tests/cards/lotf/lotf_cmp_fixture.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/power_cut.h"
#include "tests/support/scratch_db.h"

namespace vd::cmptest {
namespace {

using reftest::areas;
using reftest::rt;

class CmplPowerTest : public vdtest::MasterCopyTest {
 protected:
  CmplPowerTest() : MasterCopyTest("vdcmpl-power", build_master) {}

  static bool build_master(const std::string& dir) {
    (void)dbf::WorkAreas::of(rt());
    return cmptest::build_database(dir).ok() &&
           add_cards(dir, month_cards(), month_docs(), loose_lines(), {"L00009"}).ok();
  }

  // The program on the database, the card window's tables open; every
  // question it asks is answered as the first key of keys, then Esc.
  bool start(const char* keys) {
    vdtest::typed_then_escape(keys);
    reftest::start_program(dir_);
    register_cards_functions(rt().registry());
    return H_USEALIAS(AliasList{"lotf"}, Value(), "E") && H_USEALIAS(AliasList{"tran", "lotm"}) &&
           areas().select(areas().area_of("lotf")).ok();
  }

  void stop() override {
    reftest::stop_program();
    reset_journal_state();
    con::set_console(nullptr);
  }

  // The average confirmed and journaled two records a block; false when
  // the program ended.
  bool average() {
    bool done = vdtest::until_its_end([&] {
      if (!start("Left Enter")) return false;
      lotf::load_card_state();
      CmplOptions o;
      o.block = 2;
      return LOTF_CMPL(o);
    });
    stop();
    return done;
  }

  // The start after the cut: an interrupted update is rolled back.
  void next_start() {
    vdtest::start_rolling_back([&] { (void)start(""); }, [&] { stop(); });
  }
};

TEST_F(CmplPowerTest, APowerCutAtAnySyncLeavesTheDocumentsLinesAndCardsAsBeforeOrAsAfter) {
  const int runs = vdtest::cut_at_every_sync({{&schema::facr(), &schema::fac(), &schema::lotf1()},
                                              "JURNAL/JURMARFA.JUR",
                                              [&] { return fresh(); },
                                              [&] { return average(); },
                                              [&] { next_start(); }});
  EXPECT_GT(runs, 3) << "the average syncs the disk";
}

}  // namespace
}  // namespace vd::cmptest
