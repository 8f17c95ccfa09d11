// An invoice line typed into the line form, edited or deleted in a
// station of its own killed at every change of the disk, and in a power
// cut at every sync that loses what was not synced.  The lines' saves keep
// a journal of their own (JURLINII), which the next start rolls back next
// to the goods' one: after it an added line is wholly in its table and
// every index or wholly gone - no key of a blank or deleted line, no line
// without its key - and the next line typed is stored once; an edited line
// holds the old values or the new; a deleted one stays whole or goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "issues/facr/facr_ops.h"
#include "platform/console/virtual_backend.h"
#include "tests/issues/facr/facr_ops_fixture.h"
#include "tests/support/add_crash.h"
#include "tests/support/scratch_db.h"
#include "tests/support/station_loop.h"

namespace vd::facrtest {
namespace {

constexpr const char* kInvoice = "F00001";  // without lines

bool build_lines_database(const std::string& dir) {
  std::filesystem::create_directories(dir);
  return build_issues_db(dir).ok();
}

// The issues program started on a copy of the lines' database, the
// header dialog's tables open.
class LineStationTest : public vdtest::MasterCopyTest {
 protected:
  LineStationTest() : MasterCopyTest("facrcrash", build_lines_database) {}

  void start() {
    screen_ = vdtest::silent_screen();
    vdtest::escape_waits(*screen_, 50);  // the form typed ahead, then Esc to every wait
    started_ = true;
    start_issues(dir_);
    H_LOGSTATE(true);
    ASSERT_TRUE(H_USEALIAS(AliasList{"fac", "facr", "lotm", "tran", "nomm", "gest"}));
  }
  void stop() override {
    if (!started_) return;
    for (const char* v : kHeldVars)
      if (rt().var(v)) (void)rt().release(v);
    reftest::stop_program();
    reset_journal_state();
    reset_messages();
    con::set_console(nullptr);
    screen_ = nullptr;
    started_ = false;
  }

  // The live lines, "NRFAC/CODMAT/NRTRAN=quantity" each.
  std::multiset<std::string> live_lines() {
    std::multiset<std::string> out = live_lines_of(dir_);
    if (out.count("<unreadable>")) ADD_FAILURE() << "the lines do not open";
    return out;
  }

  std::vector<std::string> line_index_problems() { return vdtest::index_problems(dir_, {&schema::facr()}); }

  bool started_ = false;
  con::VirtualBackend* screen_ = nullptr;
};

class LineAddCrashTest : public vdtest::AddCrashTest<LineStationTest> {
 protected:
  Keys live_keys() override { return live_lines(); }

  // The line typed into the form of the invoice's lines window, in a
  // program started on the database; arm() once it stands ready.  Each
  // add takes a quantity of its own (one more than the lines there), so
  // that no two lines read alike.  false when the program died or the
  // line was not stored.
  bool station(const std::function<void()>& arm = [] {}) override {
    const Keys before = live_lines();
    const double qty = static_cast<double>(before.size() + 1);
    start();
    bool done = false;
    if (hold_document(kInvoice, "E", "v")) {
      std::string error;
      if (!screen_->push_script(line_keys({"A1", "D1", "000001", qty}), &error)) ADD_FAILURE() << error;
      arm();
      done = vdtest::until_its_end([&] { return FACR_ADD(""); });
    }
    stop();
    char q[32];
    std::snprintf(q, sizeof q, "%g", qty);
    return done && live_lines().count(std::string(kInvoice) + "/A1/000001=" + q) == 1;
  }

  std::vector<std::string> index_problems() override { return line_index_problems(); }
  std::string journal_folder() const override { return ""; }
};

TEST_F(LineAddCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheLineWholeOrAbsent) {
  expect_every_kill(10, "add");
}

TEST_F(LineAddCrashTest, APowerCutAtAnySyncLeavesTheLineWholeOrAbsent) {
  expect_every_power_cut(5, "add");
}

// The first line of an invoice with six edited through the lines window,
// its quantity changed to the other of two: killed or cut, the line holds
// the old quantity or the new.
class LineEditCrashTest : public vdtest::AddCrashTest<LineStationTest> {
 protected:
  static constexpr const char* kLined = "F00002";

  int grows() const override { return 0; }
  Keys live_keys() override { return live_lines(); }

  bool station(const std::function<void()>& arm = [] {}) override {
    const bool first = live_lines().count("F00002/A1/000001=4") == 1;
    const double qty = first ? 9 : 4;
    start();
    bool done = false;
    if (hold_document(kLined, "E", "v") && on_line(kLined, 0)) {
      std::string error;
      if (!screen_->push_script(line_keys({"", "", "", qty}), &error)) ADD_FAILURE() << error;
      arm();
      done = vdtest::until_its_end([] { return FACR_EDIT(false); });
    }
    stop();
    return done && live_lines().count(first ? "F00002/A1/000001=9" : "F00002/A1/000001=4") == 1;
  }

  std::vector<std::string> index_problems() override { return line_index_problems(); }
  std::string journal_folder() const override { return ""; }
};

TEST_F(LineEditCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheOldQuantityOrTheNew) {
  expect_every_kill(5, "edit");
}

TEST_F(LineEditCrashTest, APowerCutAtAnySyncLeavesTheOldQuantityOrTheNew) {
  expect_every_power_cut(3, "edit");
}

// The first live line of an invoice with six deleted through the lines
// window, confirmed: killed or cut, the line stays whole with its keys or
// goes from the table and every index.
class LineDeleteCrashTest : public vdtest::AddCrashTest<LineStationTest> {
 protected:
  static constexpr const char* kLined = "F00002";

  int grows() const override { return -1; }
  Keys live_keys() override { return live_lines(); }

  bool station(const std::function<void()>& arm = [] {}) override {
    const size_t before = live_lines().size();
    start();
    bool done = false;
    if (hold_document(kLined, "E", "v") && on_line(kLined, 0)) {
      screen_->push_key('D');
      arm();
      done = vdtest::until_its_end([] { return FACR_DELETE(); });
    }
    stop();
    return done && live_lines().size() + 1 == before;
  }

  std::vector<std::string> index_problems() override { return line_index_problems(); }
  std::string journal_folder() const override { return ""; }
};

TEST_F(LineDeleteCrashTest, AStationKilledAtAnyChangeOfTheDiskLeavesTheLineOrTakesItWhole) {
  expect_every_kill(5, "delete");
}

TEST_F(LineDeleteCrashTest, APowerCutAtAnySyncLeavesTheLineOrTakesItWhole) {
  expect_every_power_cut(3, "delete");
}

}  // namespace
}  // namespace vd::facrtest
