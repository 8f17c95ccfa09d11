// A lot added to an open receipt in a station of its own killed at every
// change of the disk, and in a power cut at every sync that loses what was
// not synced.  After the next start's roll-back the lot is wholly in its
// table and every index or wholly gone, each index agrees with the table,
// and the next add of another article takes a key of its own.  The add
// syncs each file it touches once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "framework/data/journal.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_ops.h"
#include "receipts/lotm/lotm_schema.h"
#include "tests/receipts/lotm/lotm_ops_fixture.h"
#include "tests/support/add_crash.h"
#include "tests/support/scratch_db.h"
#include "tests/support/station_loop.h"

namespace vd::lotmtest {
namespace {

constexpr const char* kReceipt = "000003";  // open, without lots

bool build_lot_database(const std::string& dir) {
  std::filesystem::create_directories(dir);
  return build_lots_db(dir, false).ok();
}

// The lot program started on a copy of the lots' database.
class LotStationTest : public vdtest::MasterCopyTest {
 protected:
  LotStationTest() : MasterCopyTest("lotcrash", build_lot_database) {}

  void start() {
    screen_ = vdtest::silent_screen();
    vdtest::escape_waits(*screen_, 50);  // the form typed ahead, then Esc to every wait
    started_ = true;
    start_lots(dir_);
    H_LOGSTATE(true);
    ASSERT_TRUE(open_lots());
  }
  void stop() override {
    if (!started_) return;
    for (const char* v : kHeldBuffer)
      if (rt().var(v)) (void)rt().release(v);
    reftest::stop_program();
    reset_journal_state();
    reset_messages();
    con::set_console(nullptr);
    screen_ = nullptr;
    started_ = false;
  }

  bool started_ = false;
  con::VirtualBackend* screen_ = nullptr;
};

class LotAddCrashTest : public vdtest::AddCrashTest<LotStationTest> {
 protected:
  // The live lots, "receipt/article/location" each.
  Keys live_keys() override {
    Keys out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + schema::lotm().file, {false, true}, &t).ok()) {
      ADD_FAILURE() << "the lots do not open";
      return out;
    }
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      std::string key;
      for (const char* f : {"NRTRAN", "CODMAT", "GEST"}) {
        Value v;
        (void)t->get(f, &v);
        key += xb::text::rtrim(v.str()) + "/";
      }
      out.insert(key);
    }
    return out;
  }

  // The first article the receipt has no lot of yet.
  std::string next_article() {
    const Keys now = live_keys();
    for (const char* code : {"A1", "B1", "C1", "N1"})
      if (now.count(std::string(kReceipt) + "/" + code + "/D1/") == 0) return code;
    return "";
  }

  // The lot form typed in the receipt's dialog, in a program started on
  // the database; arm() once it stands ready.  false when the program
  // died or the lot was not stored.
  bool station(const std::function<void()>& arm = [] {}) override {
    const std::string code = next_article();
    start();
    bool done = false;
    if (!code.empty() && hold_receipt(kReceipt, "E")) {
      std::string error;
      if (!screen_->push_script(lot_keys(code, 2), &error))
        ADD_FAILURE() << error;
      arm();
      done = vdtest::until_its_end([&] {
        (void)LOTM_ADD();
        return on_lot(kReceipt, code);
      });
    }
    stop();
    return done;
  }

  std::vector<std::string> index_problems() override { return vdtest::index_problems(dir_, {&schema::lotm()}); }
  std::string journal_folder() const override { return ""; }
};

TEST_F(LotAddCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheLotWholeOrAbsent) {
  expect_every_kill(10, "add");
}

TEST_F(LotAddCrashTest, APowerCutAtAnySyncLeavesTheLotWholeOrAbsent) {
  expect_every_power_cut(5, "add");
}

// The journal's images go to disk once (the entry block and its head,
// after the journal's own creation), then every file the add touched is
// synced before the journal goes - the lots' table twice, its new record
// before the count that covers it.  The lot's write commits itself, so
// that a disk refusing it is heard there, after the blank record's keys:
// each index is synced once for those and once for the lot's own.
TEST_F(LotAddCrashTest, AnAddSyncsEachFileItTouchesOnce) {
  vdtest::SyncCount disk(dbf::Env::posix());
  {
    dbf::WorkAreas areas(xb::Runtime::current(), &disk);
    areas.install();
    EXPECT_TRUE(station());
  }
  const std::string table = schema::lotm().file + ".DBF";
  EXPECT_EQ(disk.by_file["JURMARFA.JU$"], 1);
  EXPECT_EQ(disk.by_file["JURMARFA.JUR"], 2);
  EXPECT_EQ(disk.by_file[table], 2);
  for (const auto& i : schema::lotm().indexes) EXPECT_EQ(disk.by_file[i.file + ".NTX"], 2) << i.file;
  for (const auto& [file, n] : disk.by_file) {
    if (file != table && file.rfind("JURMARFA.", 0) != 0 && file.rfind("LOTM", 0) != 0) {
      EXPECT_EQ(n, file == "HLOG.DBF" ? 3 : 1) << file;  // the event log keeps its own three
    }
  }
}

}  // namespace
}  // namespace vd::lotmtest
