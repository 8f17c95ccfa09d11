// A reference table's record saved from its form in a station of its own
// killed at every change of the disk, and in a power cut at every sync
// that loses what was not synced: a stock location renamed.  After the
// next start's roll-back the record holds the old name or the new, no
// journal is left and every index agrees with the table.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/text.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/add_crash.h"
#include "tests/support/scratch_db.h"
#include "tests/support/station_loop.h"

namespace vd::reftest {
namespace {

// A record renamed to the other of its two names through its form.
struct Rename {
  const char* what;
  const schema::TableLayout& (*layout)();
  const char* key;          // its code, as the table holds it
  const char* names[2];     // the first is the built database's
};

const Rename kRenames[] = {
    {"AStockLocation", schema::gest, "D1  ", {"Depozit", "Statia2"}},
};

bool build_references(const std::string& dir) {
  std::filesystem::create_directories(dir);
  return build_db(dir).ok();
}

class RefStationTest : public vdtest::MasterCopyTest {
 protected:
  RefStationTest() : MasterCopyTest("refcrash", build_references) {}

  void start() {
    screen_ = vdtest::silent_screen();
    vdtest::escape_waits(*screen_, 50);  // the form typed ahead, then Esc to every wait
    started_ = true;
    start_program(dir_);
    H_LOGSTATE(true);
  }
  void stop() override {
    if (!started_) return;
    stop_program();
    reset_journal_state();
    reset_messages();
    con::set_console(nullptr);
    screen_ = nullptr;
    started_ = false;
  }

  bool started_ = false;
  con::VirtualBackend* screen_ = nullptr;
};

class RefSaveCrashTest : public vdtest::AddCrashTest<RefStationTest>,
                         public ::testing::WithParamInterface<Rename> {
 protected:
  int grows() const override { return 0; }
  const schema::TableLayout& layout() const { return GetParam().layout(); }

  // The live records, "COD=DENUM" each.
  Keys live_keys() override {
    Keys out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + layout().file, {false, true}, &t).ok()) {
      ADD_FAILURE() << "the table does not open";
      return out;
    }
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      xb::Value cod, name;
      (void)t->get("COD", &cod), (void)t->get("DENUM", &name);
      out.insert(cod.str() + "=" + xb::text::rtrim(name.str()));
    }
    return out;
  }

  // The record renamed to the other of its two names through its form,
  // in a program started on the database; arm() once it stands ready.
  // false when the program died or the name was not stored.
  bool station(const std::function<void()>& arm = [] {}) override {
    const Rename& r = GetParam();
    const std::string key = r.key;
    const bool first = live_keys().count(key + "=" + r.names[0]) == 1;
    const std::string name = r.names[first ? 1 : 0];
    start();
    bool done = false;
    if (H_USEALIAS(layout().alias)) {
      dbf::Table* t = areas().table();
      std::string error;
      if (t->set_order(1).ok() && t->seek(xb::Value(key), false).ok() && t->found() &&
          screen_->push_script("Ctrl-Y \"" + name + "\" Ctrl-W Enter", &error)) {
        arm();
        const std::string entry = vdtest::entry_of(layout().alias) + "(\"E\")";
        done = vdtest::until_its_end([&] { return rt().eval(entry), true; });
      }
      if (!error.empty()) ADD_FAILURE() << error;
    }
    stop();
    return done && live_keys().count(key + "=" + name) == 1;
  }

  std::vector<std::string> index_problems() override { return vdtest::index_problems(dir_, {&layout()}); }
  std::string journal_folder() const override { return ""; }
};

TEST_P(RefSaveCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheOldNameOrTheNew) {
  expect_every_kill(5, "save");
}

TEST_P(RefSaveCrashTest, APowerCutAtAnySyncLeavesTheOldNameOrTheNew) {
  expect_every_power_cut(3, "save");
}

TEST_P(RefSaveCrashTest, ADiskThatRefusesAnyCallLeavesTheOldNameOrTheNew) {
  expect_every_refusal("save");
}

INSTANTIATE_TEST_SUITE_P(Records, RefSaveCrashTest, ::testing::ValuesIn(kRenames),
                         [](const ::testing::TestParamInfo<Rename>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace vd::reftest
