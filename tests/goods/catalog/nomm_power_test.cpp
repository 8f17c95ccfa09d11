// A power cut at any sync of an article's add loses every write not yet
// synced; after the next start's roll-back the catalogue holds the new
// article wholly or not at all, and every index of it agrees with the
// table.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/data/journal.h"
#include "tests/goods/catalog/nomm_fixture.h"
#include "tests/support/power_cut.h"
#include "tests/support/scratch_db.h"

namespace vd::nommtest {
namespace {

class NommPowerTest : public vdtest::MasterCopyTest {
 protected:
  NommPowerTest() : MasterCopyTest("vdnomm-power", build_master) {}

  static bool build_master(const std::string& dir) {
    (void)dbf::WorkAreas::of(rt());
    std::filesystem::create_directories(dir);
    const dbf::Status s = build_goods_db(dir);
    EXPECT_TRUE(s.ok()) << s.to_string();
    return s.ok();
  }

  // The program on the database, the catalogue open; the keys typed, then
  // every wait answered Esc.
  bool start(const char* keys) {
    vdtest::typed_then_escape(keys);
    start_goods(dir_);
    H_LOGSTATE(true);
    return open_goods() && areas().select(areas().area_of("nomm")).ok();
  }

  void stop() override {
    stop_program();
    reset_journal_state();
    con::set_console(nullptr);
  }

  // The add typed and saved; false when the program ended.
  bool add() {
    bool done = vdtest::until_its_end([&] {
      if (!start("\"N5\" Enter Enter \"Statia doi\" Enter Enter Enter \"BUC\" Enter Ctrl-W Enter")) return false;
      (void)rt().eval("NOMM_ADD(\"r\")");
      return true;
    });
    stop();
    return done;
  }

  void next_start() {
    vdtest::start_rolling_back([&] { (void)start(""); }, [&] { stop(); });
  }
};

TEST_F(NommPowerTest, APowerCutAtAnySyncOfAnAddLeavesTheArticleWhollyThereOrGone) {
  const int runs = vdtest::cut_at_every_sync(
      {{&schema::nomm()}, "JURMARFA.JUR", [&] { return fresh(); }, [&] { return add(); }, [&] { next_start(); }});
  EXPECT_GT(runs, 3) << "the add syncs the disk";
}

}  // namespace
}  // namespace vd::nommtest
