// A vehicle added through its record window in a station of its own killed
// at every change of the disk, in a power cut at every sync that loses
// what was not synced, and on a disk that refuses one sync or write and
// goes on.  After the next start's roll-back the record is wholly in the
// table and its indexes or wholly absent, the user files' journal is gone,
// and the next add is saved.
#include <gtest/gtest.h>

#include <filesystem>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/tables.h"
#include "framework/session/hend.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/env/fault_env.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/kill_station.h"
#include "tests/support/power_cut.h"
#include "tests/support/userfile_start.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"

namespace vdtest {
namespace {

using xb::Value;
namespace fs = std::filesystem;

class RecordAddCrashTest : public ::testing::Test {
 protected:
  void TearDown() override { remove_scratch(root_); }

  void fresh() {
    remove_scratch(root_);
    // Runs by the dozen: in memory where the system has room for them.
    const bool in_memory = fs::is_directory("/dev/shm");
    ASSERT_TRUE(copy_scratch(userfile_master(), in_memory ? "/dev/shm/vdsaladd-XXXXXX" : "/tmp/vdsaladd-XXXXXX",
                             &root_, &dir_));
  }

  // The program on the database, given `steps` one at each wait for a
  // key (a question flushes what was typed ahead of it), then Esc.
  void start(std::vector<std::string> steps = {}) {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    auto pending = std::make_shared<std::vector<std::string>>(std::move(steps));
    seen_.clear();
    // A program that keeps asking after its disk went (a power cut) is
    // given nothing more, which ends it.
    auto idles = std::make_shared<int>(0);
    backend->set_idle_hook([this, pending, idles](con::VirtualBackend& vb) {
      seen_ += vb.dump() + "\n";
      if (++*idles > 30) return;
      vb.push_script(pending->empty() ? "Esc" : pending->front());
      if (!pending->empty()) pending->erase(pending->begin());
    });
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    start_userfile_station(dir_);
    vd::nl::set_public("H_APPLCODE", Value("M"));
  }

  void stop() {
    vd::reftest::stop_program();
    vd::reset_journal_state();
    con::set_console(nullptr);
  }

  static bool on_vehicles() {
    if (!vd::H_USEALIAS("n5", Value(), "S")) return false;
    const Value at = vd::nl::call_named("SAL_FINDEX", {Value("N5")});
    return at.is_number() && at.n() > 0 && vd::sal::X_SETFIS(static_cast<int>(at.n())) > 0;
  }

  // A vehicle added through the window, as a clerk types it, with the
  // plate given; arm() once the program stands on the vehicles.  Whether
  // the table holds one record more.
  bool station(const std::string& plate, const std::function<void()>& arm = [] {}) {
    const size_t before = live().size();
    return on_window("SAL_ADD", add_keys(plate), arm) && live().size() == before + 1;
  }
  // The driver must be a person of the company: the demo's first one.
  std::vector<std::string> add_keys(const std::string& plate) const {
    return {"\"" + plate + "\" Enter \"Ford Transit\" Enter Ctrl-Y \"BEN\" Enter Enter Ctrl-Y \"" + driver_ + "\"",
            "Ctrl-W", "Enter"};
  }

  // The record window's operation (SAL_ADD, SAL_EDIT) on the vehicles'
  // first record, given `keys` one at each wait; arm() once the program
  // stands on the vehicles, ran() right after the operation.  false when
  // the program ended (ended_ keeps its message).
  bool on_window(const char* op, const std::vector<std::string>& keys, const std::function<void()>& arm = [] {},
                 const std::function<void()>& ran = [] {}) {
    start(keys);
    bool done = false;
    const bool ready = on_vehicles();
    EXPECT_TRUE(ready) << "the vehicles' kind is not chosen";
    ended_.clear();
    if (ready) {
      (void)vd::sal::current_table()->go_top();
      arm();
      done = until_its_end([&] {
        try {
          (void)vd::nl::call_named(op, {Value::num(1), Value("01")});
        } catch (const vd::ProgramEnd& e) {
          ended_ = e.message.empty() ? "?" : e.message;
          throw;
        }
        return true;
      });
      ran();
    }
    stop();
    return done;
  }

  // The next start: the user files' journal a dead station left rolled
  // back, as the program's start does.
  void next_start() {
    start();
    try {
      EXPECT_EQ(vd::H_ROLLBACKTRANSACTION("JUR_M"), std::optional<bool>(true));
    } catch (...) {
      ADD_FAILURE() << "the start ended the program";
    }
    stop();
  }

  std::vector<std::string> live() { return vd::test::live_records(vd::test::table_bytes(dir_ + "N5.DBF")); }
  std::vector<std::string> index_problems() {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir_ + "N5", {false, true}, &t);
    for (const char* i : {"N5.NTX", "N5M.NTX"})
      if (s.ok()) s = t->attach_index(dir_ + i);
    if (!s.ok()) return {s.to_string()};
    return dbf::check(*t);
  }

  void read_driver() {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "N5", {false, true}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    Value v;
    ASSERT_TRUE(t->get("SN5A6", &v).ok());
    driver_ = vd::nl::rtrim(v.str());
  }

  // After the next start: no journal, the indexes agreeing with the
  // table, the vehicle there or not; then another vehicle is added.
  void expect_whole(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    EXPECT_FALSE(fs::exists(dir_ + "JURNAL/JUR_M.JUR"));
    EXPECT_EQ(index_problems(), std::vector<std::string>{});
    const std::vector<std::string> now = live();
    EXPECT_TRUE(now == before || now == after) << "neither without the vehicle nor with it";
    EXPECT_TRUE(station("B-98-TST")) << "the next add is refused";
    EXPECT_EQ(live().size(), now.size() + 1);
    EXPECT_EQ(index_problems(), std::vector<std::string>{});
  }

#if defined(__SANITIZE_ADDRESS__)
  static constexpr int kStride = 3;  // see DocAddCrashTest
#else
  static constexpr int kStride = 1;
#endif

  // The add on a fresh database, disturbed by dies_at(k) for k = 1, 2, ...
  // until a run lives to its end; the last k tried.
  int at_every(const std::function<bool(int)>& dies_at) {
    fresh();
    read_driver();
    const std::vector<std::string> before = live();
    EXPECT_TRUE(station("B-99-TST")) << "the add does not complete: " << seen_;
    const std::vector<std::string> after = live();
    EXPECT_EQ(after.size(), before.size() + 1);
    int k = 1;
    for (bool died = true; died && !HasFailure(); k += kStride) {
      SCOPED_TRACE("run " + std::to_string(k));
      fresh();
      died = dies_at(k);
      next_start();
      expect_whole(before, after);
    }
    return k;
  }

  std::string root_, dir_, driver_;
  std::string seen_;  // the screens at each wait of the last run
  std::string ended_;  // the message the last run ended the program with
};

TEST_F(RecordAddCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheRecordWholeOrAbsent) {
  const int runs = at_every([&](int k) {
    return killed_in_station_at(k, [&](const std::function<void()>& arm) { return station("B-99-TST", arm); });
  });
  EXPECT_GT(runs, 10) << "the add changes the disk at every step";
}

TEST_F(RecordAddCrashTest, APowerCutAtAnySyncLeavesTheRecordWholeOrAbsent) {
  using Loss = dbf::FaultEnv::Loss;
  for (Loss loss : {Loss::kAll, Loss::kNewerHalf}) {
    SCOPED_TRACE(loss == Loss::kAll ? "every unsynced write lost" : "the newer half lost");
    const int runs = at_every([&](int k) {
      PowerCutDisk disk(k, loss);
      (void)station("B-99-TST");
      const bool cut = disk.cut();
      disk.cut_now();
      EXPECT_TRUE(disk.cut_status().ok()) << disk.cut_status().to_string();
      return cut;
    });
    EXPECT_GT(runs, 5) << "the add syncs the disk at every step";
  }
}

// A vehicle added, then one edited, on a disk that refuses its nth sync
// (EIO), then its nth write (a full disk, ENOSPC), each in turn, the call
// returning.  A save that goes on tells the disk's refusal; one that says
// "... ABANDONATA !" leaves the table as it was, and one under the journal
// always does; one the journal must end names the file ("Eroare DOS").  After the next start the table and its
// indexes hold the vehicles as before the save or as after it, and the
// next add is saved.
TEST_F(RecordAddCrashTest, ADiskRefusingAnySyncOrWriteIsToldAndLeavesTheTableOldOrNew) {
  // Every save is journaled: a refusal is rolled back whole, the record
  // and its index keys as they were.
  struct Case {
    const char* what;
    const char* op;
    std::function<std::vector<std::string>()> keys;
    const char* abandoned;
  };
  const Case cases[] = {
      {"an add", "SAL_ADD", [&] { return add_keys("B-99-TST"); }, "ADAUGARE ABANDONATA !"},
      {"an edit", "SAL_EDIT", [] { return std::vector<std::string>{"Enter Ctrl-Y \"Dacia Duster\"", "Ctrl-W", "Enter"}; },
       "MODIFICARE ABANDONATA !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    read_driver();
    const std::vector<std::string> before = live();
    ASSERT_TRUE(on_window(c.op, c.keys())) << seen_;
    const std::vector<std::string> after = live();
    ASSERT_NE(after, before) << "the save does not change the table: " << seen_;
    const std::pair<const char*, int> faults[] = {{"sync", EIO}, {"write", ENOSPC}};
    for (const auto& [kind, error] : faults) {
      int n = 1;
      for (bool reached = true; reached && !HasFailure(); n += kStride) {
        SCOPED_TRACE(std::string(kind) + " " + std::to_string(n) + " refused");
        fresh();
        bool went_on = false;
        {
          FailingDisk disk;
          went_on = on_window(
              c.op, c.keys(), [&, kind = kind, error = error] { disk.arm(kind, n, error); },
              [&] { reached = disk.calls_since_armed() >= n; });
        }
        if (!reached) {
          EXPECT_EQ(live(), after) << "past its last call the save must succeed: " << seen_;
          break;
        }
        if (went_on) {
          EXPECT_NE(seen_.find("Eroare de disc"), std::string::npos) << seen_;
          EXPECT_NE(seen_.find(c.abandoned), std::string::npos) << "a refused save not rolled back: " << seen_;
          EXPECT_EQ(live(), before) << "the table changed by a save that said it was abandoned";
          EXPECT_FALSE(fs::exists(dir_ + "JURNAL/JUR_M.JUR")) << "a save that went on left its journal";
          EXPECT_EQ(index_problems(), std::vector<std::string>{});
        } else {
          EXPECT_NE(ended_.find("Eroare DOS"), std::string::npos) << "the program ended with \"" << ended_ << "\"";
        }
        next_start();
        expect_whole(before, after);
      }
      EXPECT_GT(n, 3) << "the save reaches the disk " << kind << " by " << kind;
    }
  }
}

}  // namespace
}  // namespace vdtest
