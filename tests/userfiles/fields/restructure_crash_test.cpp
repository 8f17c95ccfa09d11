// A restructure of the demo's trip sheets (a field added, a field removed),
// their consolidation (on the table shared, or on the table opened
// exclusively and then packed) and an operation's run over every sheet die
// in a station of their own killed at every change of the disk, and in a
// power cut at every sync that loses what was not synced.  After the next
// start a restructured table and its indexes are byte for byte the old ones
// or the new ones and the cmps row agrees with the table (no blank row left
// by an add killed before its row's change was recorded); a consolidated or
// operated one holds its old live records or the new ones, its indexes
// agreeing; nothing of either is left behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/env/fault_env.h"
#include "reference/pattern/refpattern_internal.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/kill_station.h"
#include "tests/support/power_cut.h"
#include "tests/support/scratch_db.h"
#include "tests/support/userfile_start.h"
#include "userfiles/fields/fields.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"

namespace vdtest {
namespace {

using xb::Value;
using Files = std::map<std::string, std::string>;  // file name -> bytes
namespace fs = std::filesystem;

struct Change {
  const char* name;
  const char* column;  // the table column a restructure adds or removes ("": none)
  bool adds;
  std::function<bool()> run;
  std::function<void()> prepare = [] {};  // in the program, before the "before" is taken
  int changes = 20;  // fewer changes of the disk than it surely makes
};

class RestructureCrashTest : public ::testing::TestWithParam<size_t> {
 protected:
  void TearDown() override { remove_scratch(root_); }

  std::string fresh() {
    remove_scratch(root_);
    // Hundreds of runs: their copies in memory where the system has room
    // for them, since a real disk's syncs only slow them down (a killed
    // station loses nothing it wrote, and the power cut keeps its own
    // account of what was synced).
    const bool in_memory = fs::is_directory("/dev/shm");
    EXPECT_TRUE(copy_scratch(userfile_master(), in_memory ? "/dev/shm/vdsalstr-XXXXXX" : "/tmp/vdsalstr-XXXXXX", &root_,
                             &dir_));
    return dir_;
  }

  void start() {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    backend->set_idle_hook([](con::VirtualBackend& vb) { vb.push_script("Esc"); });
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    start_userfile_station(dir_);
  }

  void stop() {
    vd::reftest::stop_program();
    vd::reset_journal_state();
    con::set_console(nullptr);
  }

  // The trip sheets' kind chosen and cmps open, as the field editor has them.
  bool on_trip_sheets() {
    const int at = vd::sal::SAL_FINDEX("N6");
    return at > 0 && vd::sal::X_SETFIS(at) > 0 &&
           vd::H_USEALIAS(vd::AliasList{"cmps", "cmpf", "tfl"}, Value(), "S");
  }

  // The table's files: its DBF, memo and indexes.
  Files table_files() {
    Files out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = vd::nl::upper(e.path().filename().string());
      if (name.rfind("N6.", 0) == 0 || name == "N6V.NTX" || name == "N6D.NTX") out[name] = bytes_of(e.path().string());
    }
    return out;
  }

  // What the folders hold that a restructure should not leave.
  std::vector<std::string> leftovers() {
    std::vector<std::string> out;
    for (const std::string& folder : {dir_, dir_ + "JURNAL/"}) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = vd::nl::upper(e.path().filename().string());
        if (name.rfind("SALTMP", 0) == 0 || name.rfind("SALOLD", 0) == 0 || name.rfind("SWAP", 0) == 0 ||
            name.rfind("MEXP_", 0) == 0)
          out.push_back(name);
      }
    }
    return out;
  }

  // Whether cmps holds a live row of the code.
  bool described(const std::string& code) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "CMPS", {false, true}, &t).ok()) {
      ADD_FAILURE() << "cmps does not open";
      return false;
    }
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value v;
      (void)t->get("COMP", &v);
      if (!t->deleted() && v.is_string() && vd::nl::trim(v.str()) == code) return true;
    }
    return false;
  }

  bool has_column(const std::string& column) {
    std::unique_ptr<dbf::Table> t;
    return dbf::Table::open(dir_ + "N6", {false, true}, &t).ok() && t->field_index(column) >= 0;
  }

  // The change in a program started on the database; arm() once it
  // stands on the trip sheets.  false when it died.
  bool station(const Change& c, const std::function<void()>& arm = [] {}) {
    start();
    const bool ready = on_trip_sheets();
    arm();
    const bool done = ready && until_its_end(c.run);
    stop();
    return done;
  }

  // The next start of a station: what a dead one left finished or undone,
  // the journal rolled back.
  void next_start() {
    start();
    vd::cmps::finish_restructures_at_start();
    try {
      // The goods programs' journal and the user files' own, as the
      // program's start offers them.
      EXPECT_EQ(vd::H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
      EXPECT_EQ(vd::H_ROLLBACKTRANSACTION(vd::sal::transaction_name()), std::optional<bool>(true));
    } catch (...) {
      ADD_FAILURE() << "the start ended the program";
    }
    stop();
  }

  // The change in a station of its own (a child process) that kills
  // itself at its kth change of the disk, then the next start; false when
  // the station lived to its end.
  bool killed_at(const Change& c, int k) {
    const bool killed = killed_in_station_at(k, [&](const std::function<void()>& arm) { return station(c, arm); });
    next_start();
    return killed;
  }

  // The change with the power cut at its kth sync (or once it ended,
  // losing what it never synced), then the next start; false when the
  // cut came after its end.
  bool cut_at(const Change& c, int k, dbf::FaultEnv::Loss loss) {
    bool cut = false;
    {
      PowerCutDisk disk(k, loss);
      (void)station(c);
      cut = disk.cut();
      disk.cut_now();
      EXPECT_TRUE(disk.cut_status().ok()) << disk.cut_status().to_string();
    }
    next_start();
    return cut;
  }

  // The table's live records, and what is wrong with its indexes.
  std::vector<std::string> live() { return vd::test::live_records(vd::test::table_bytes(dir_ + "N6.DBF")); }
  std::vector<std::string> index_problems() {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir_ + "N6", {false, true}, &t);
    for (const char* i : {"N6.NTX", "N6V.NTX", "N6D.NTX"})
      if (s.ok()) s = t->attach_index(dir_ + i);
    if (!s.ok()) return {s.to_string()};
    return dbf::check(*t);
  }

  struct State {
    Files files;
    std::vector<std::string> live;
  };
  State state() { return {table_files(), live()}; }
  // A restructured table byte for byte, a consolidated one by its live records.
  static bool same(const Change& c, const State& a, const State& b) { return *c.column ? a.files == b.files : a.live == b.live; }

  // After the next start: the table old or new, the row with it.
  void expect_old_or_new(const Change& c, const State& before, const State& after) {
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << bytes_of(dir_ + "JURNAL/SWAP.TXT").substr(0, 300);
    EXPECT_FALSE(described("")) << "a blank description row is left";
    EXPECT_EQ(index_problems(), std::vector<std::string>{});
    if (!*c.column) {
      const std::vector<std::string> now = live();
      EXPECT_TRUE(now == before.live || now == after.live) << "neither the old records nor the totals";
      return;
    }
    const Files now = table_files();
    const bool is_new = now == after.files;
    EXPECT_TRUE(is_new || now == before.files) << "the table is neither the old one nor the new one";
    EXPECT_EQ(has_column(c.column), is_new == c.adds);
    EXPECT_EQ(described(std::string(c.column).substr(1)), has_column(c.column)) << "the cmps row and the table differ";
  }

  // A fresh database with what the change needs.
  void prepared(const Change& c) {
    fresh();
    start();
    c.prepare();
    stop();
  }

  // The change on a fresh database, disturbed by dies_at(k) for k = 1, 2,
  // ... until a run lives to its end; the number of runs.
  int at_every(const Change& c, const std::function<bool(int)>& dies_at) {
    prepared(c);
    const State before = state();
    EXPECT_TRUE(station(c)) << "the change does not complete";
    const State after = state();
    EXPECT_NE(after.live, before.live);
    int k = 1;
    for (bool died = true; died && !HasFailure(); ++k) {
      SCOPED_TRACE("run " + std::to_string(k));
      prepared(c);
      died = dies_at(k);
      expect_old_or_new(c, before, after);
      // Run again after a death that left it undone, the change applies
      // as if nothing had happened.
      if (died && !HasFailure() && same(c, state(), before)) {
        EXPECT_TRUE(station(c)) << "the change run again does not complete";
        EXPECT_TRUE(same(c, state(), after)) << "the change run again differs from the one never disturbed";
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
      }
    }
    return k;
  }

  std::string root_, dir_;
};

// An operation of the trip sheets, "1" ordinary (the table shared) or "0"
// initial (the table opened exclusively), with one formula: OPER1 its
// start formula, OPER2 its first per-record one.
void prepare_operation(const char* kind, const char* nr, const char* column, const char* formula) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  vd::AliasGuard tfl({"tfl"}, "S");
  ASSERT_TRUE(vd::H_ADDREC());
  dbf::Table* t = vd::nl::areas().table(vd::nl::areas().current());
  for (const auto& [f, v] : std::vector<std::pair<const char*, Value>>{
           {"FIS", Value("N6")}, {"ORD", Value(kind)}, {"TIP", Value("OPERATIE")}, {"NR", Value(nr)},
           {"DENUM", Value("Operatie")}, {column, Value(formula)}})
    ASSERT_TRUE(t->put(f, v).ok()) << f;
  ASSERT_TRUE(t->commit().ok());
  vd::H_UNLOCK();
}

// The operation run through the operations' own entry.
bool run_operation(const char* letter, const char* nr) {
  (void)vd::ref::detail::call_named("OP_SAL", {Value(letter), Value(nr), Value(true)});
  return true;
}

std::vector<Change> changes() {
  using namespace vd::cmps;
  return {{"AFieldAdded", "SN6X1", true,
           [] {
             make_buffer();
             blank_buffer("N6");
             set_buf("COMP", Value("N6X1  "));
             set_buf("DENUM", Value("Nou"));
             return CMPS_RECOP(true);
           }},
          {"AFieldRemoved", "SN6B5", false, [] {
             make_buffer();
             dbf::Table* t = open_table("cmps");
             (void)t->set_order(1);
             if (!t->seek(Value("N6B5  "), false).ok() || !t->found()) return false;
             read_buffer(*t);
             return CMPS_DELETE(false);
           }},
          // Consolidated by the demo's list 02 (one line per vehicle and
          // fuel); the table opened exclusively is then packed.
          {"AConsolidation", "", false, [] { return run_operation("O", "09"); },
           [] { prepare_operation("1", "09", "OPER1", "X_CENTRALIZARE('N6', 2)"); }},
          {"AConsolidationPacked", "", false, [] { return run_operation("I", "09"); },
           [] { prepare_operation("0", "09", "OPER1", "X_CENTRALIZARE('N6', 2)"); }},
          // Every sheet's date a day on, two of its keys with it: records
          // and indexes change in one update for the run.
          {"AnOperationRun", "", false, [] { return run_operation("O", "10"); },
           [] { prepare_operation("1", "10", "OPER2", "N6A2 := N6A2 + 1"); }, 12}};
}

TEST_P(RestructureCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheTableOldOrNew) {
  const Change c = changes()[GetParam()];
  EXPECT_GT(at_every(c, [&](int k) { return killed_at(c, k); }), c.changes) << "the change changes the disk at every step";
}

TEST_P(RestructureCrashTest, APowerCutAtAnySyncLeavesTheTableOldOrNew) {
  const Change c = changes()[GetParam()];
  using Loss = dbf::FaultEnv::Loss;
  for (Loss loss : {Loss::kAll, Loss::kNewerHalf}) {
    SCOPED_TRACE(loss == Loss::kAll ? "every unsynced write lost" : "the newer half lost");
    EXPECT_GT(at_every(c, [&](int k) { return cut_at(c, k, loss); }), 3) << "the change syncs the disk";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, RestructureCrashTest, ::testing::Range(size_t(0), changes().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(changes()[i.param].name); });

}  // namespace
}  // namespace vdtest
