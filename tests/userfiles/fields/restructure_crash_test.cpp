// A restructure of the demo's trip sheets (a field added, a field removed)
// and their consolidation die at every change of the disk, and in a power
// cut at every sync that loses what was not synced.  After the next start
// a restructured table and its indexes are byte for byte the old ones or
// the new ones and the cmps row agrees with the table; a consolidated one
// holds its old live records or the totals, its indexes agreeing; nothing
// of either is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "documents/functions.h"
#include "framework/data/catalog.h"
#include "framework/data/file_swap.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "platform/dbf/env/fault_env.h"
#include "framework/data/journal.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/reference/refpattern_fixture.h"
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

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The disk of one run: what it does through the table engine reaches the
// real files through a FaultEnv, armed once the program has started.
class Disk {
 public:
  Disk() : fault_(dbf::Env::posix()), areas_(xb::Runtime::current(), &fault_) { areas_.install(); }
  dbf::FaultEnv& fault() { return fault_; }

 private:
  dbf::FaultEnv fault_;
  dbf::WorkAreas areas_;
};

struct Change {
  const char* what;
  const char* column;  // the table column a restructure adds or removes ("": none)
  bool adds;
  std::function<bool()> run;
  std::function<void()> prepare = [] {};  // in the program, before the "before" is taken
};

class RestructureCrashTest : public ::testing::Test {
 protected:
  void TearDown() override { remove_scratch(root_); }

  std::string fresh() {
    remove_scratch(root_);
    EXPECT_TRUE(copy_scratch(userfile_master(), "/tmp/vdsalstr-XXXXXX", &root_, &dir_));
    return dir_;
  }

  void start() {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    backend->set_idle_hook([](con::VirtualBackend& vb) { vb.push_script("Esc"); });
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    vd::reftest::start_program(dir_);
    vd::register_documents_functions(vd::reftest::rt().registry());
    vd::register_userfiles_functions(vd::reftest::rt().registry());
    start_userfile_kinds();
    vd::sal::forget_descriptors();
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
    if (!dbf::Table::open(vd::catalog_table_file(vd::catalog_entry("cmps")), {false, true}, &t).ok()) return false;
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

  // One run of the change on a fresh database; arm() set on the disk once
  // the program stands.  false when the program died.
  bool run(const Change& c, const std::function<void(dbf::FaultEnv&)>& arm) {
    bool done = false;
    {
      Disk disk;
      start();
      EXPECT_TRUE(on_trip_sheets());
      arm(disk.fault());
      try {
        done = c.run() && !disk.fault().crashed();
      } catch (...) {
        done = false;
      }
      disk.fault().power_cut_now();
      stop();
    }
    start();
    vd::cmps::finish_restructures_at_start();
    try {
      EXPECT_EQ(vd::H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
    } catch (...) {
      ADD_FAILURE() << "the start ended the program";
    }
    stop();
    return done;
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

  // After the next start: the table old or new, the row with it.
  void expect_old_or_new(const Change& c, const State& before, const State& after) {
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_EQ(index_problems(), std::vector<std::string>{});
    if (!*c.column) {
      const std::vector<std::string> now = live();
      EXPECT_TRUE(now == before.live || now == after.live) << "neither the old records nor the totals";
      return;
    }
    const Files now = table_files();
    const Files& after_files = after.files;
    const Files& before_files = before.files;
    const bool is_new = now == after_files;
    EXPECT_TRUE(is_new || now == before_files) << "the table is neither the old one nor the new one";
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

  // Every run of the change until one completes, each armed by arm(k).
  int at_every(const Change& c, const std::function<void(dbf::FaultEnv&, int)>& arm) {
    prepared(c);
    const State before = state();
    EXPECT_TRUE(run(c, [](dbf::FaultEnv&) {})) << "the change does not complete";
    const State after = state();
    EXPECT_NE(after.live, before.live);
    int k = 1;
    for (bool died = true; died && !HasFailure(); ++k) {
      SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(k));
      prepared(c);
      died = !run(c, [&](dbf::FaultEnv& f) { arm(f, k); });
      expect_old_or_new(c, before, after);
    }
    return k;
  }

  std::string root_, dir_;
};

// A consolidation list of the trip sheets: one line per vehicle (N6A0, the
// key), its distances summed (N6A6).
void prepare_consolidation() {
  auto flag = [](const char* code, char f) {
    vd::AliasGuard cmps({"cmps"}, "S");
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("cmps"));
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value(xb::text::padr(code, 6)), false).ok() && t->found());
    Value ll;
    ASSERT_TRUE(t->get("LL", &ll).ok());
    std::string flags = ll.str();
    flags.resize(std::max<size_t>(flags.size(), 9), ' ');
    flags[8] = f;
    ASSERT_TRUE(vd::H_RECLOCK());
    ASSERT_TRUE(t->put("LL", Value(flags)).ok() && t->commit().ok());
    vd::H_UNLOCK();
  };
  flag("N6A0", '=');
  flag("N6A6", 'T');
  vd::AliasGuard tfl({"tfl"}, "S");
  ASSERT_TRUE(vd::H_ADDREC());
  dbf::Table* t = vd::nl::areas().table(vd::nl::areas().current());
  for (const auto& [f, v] : std::vector<std::pair<const char*, Value>>{
           {"FIS", Value("N6")}, {"ORD", Value("5")}, {"TIP", Value("LISTA   ")}, {"NR", Value("09")},
           {"DENUM", Value("Pe autovehicule")}, {"TIPL", Value("C")}})
    ASSERT_TRUE(t->put(f, v).ok()) << f;
  ASSERT_TRUE(t->commit().ok());
  vd::H_UNLOCK();
}

bool consolidate() {
  vd::AliasGuard tfl({"tfl"}, "SR");
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  if (!vd::H_FILLOCK()) return false;
  const bool done = vd::reftest::rt().eval("X_CENTRALIZARE('N6', 9)").deref().logical();
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  vd::H_UNLOCK();
  return done;
}

std::vector<Change> changes() {
  using namespace vd::cmps;
  return {{"a field added", "SN6X1", true,
           [] {
             make_buffer();
             blank_buffer("N6");
             set_buf("COMP", Value("N6X1  "));
             set_buf("DENUM", Value("Nou"));
             return CMPS_RECOP(true);
           }},
          {"a field removed", "SN6B5", false, [] {
             make_buffer();
             dbf::Table* t = open_table("cmps");
             (void)t->set_order(1);
             if (!t->seek(Value("N6B5  "), false).ok() || !t->found()) return false;
             read_buffer(*t);
             return CMPS_DELETE(false);
           }},
          {"a consolidation", "", false, consolidate, prepare_consolidation}};
}

TEST_F(RestructureCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheTableOldOrNew) {
  for (const Change& c : changes()) {
    const int runs = at_every(c, [](dbf::FaultEnv& f, int k) { f.crash_at(k); });
    EXPECT_GT(runs, 20) << c.what;
  }
}

TEST_F(RestructureCrashTest, APowerCutAtAnySyncLeavesTheTableOldOrNew) {
  using Loss = dbf::FaultEnv::Loss;
  for (const Change& c : changes())
    for (Loss loss : {Loss::kAll, Loss::kNewerHalf}) {
      const int runs = at_every(c, [loss](dbf::FaultEnv& f, int k) { f.power_cut_at_sync(k, loss); });
      EXPECT_GT(runs, 3) << c.what;
    }
}

}  // namespace
}  // namespace vdtest
