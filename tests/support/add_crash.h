// The crash runs of an add: a station killed at every change of the disk,
// or the power cut at every sync in either loss mode, each run on a fresh
// database and followed by the next start's roll-back; after it the new
// record is wholly there or wholly gone, the indexes agree with the table
// and the next add stores one record more, no key twice.
#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/data/update.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/workareas.h"
#include "tests/support/kill_station.h"
#include "tests/support/power_cut.h"

namespace vdtest {

// On a fixture that copies a fresh database into root_/dir_ (fresh()) and
// starts and stops the program on it (start(), stop()).  The family says
// what its station adds, which keys are live, what its indexes say and
// where its journal lies.
template <class Fixture>
class AddCrashTest : public Fixture {
 protected:
  using Keys = std::multiset<std::string>;

  // The add in a program started on the database; arm() once it stands
  // ready.  false when the program died or the add was not stored.
  virtual bool station(const std::function<void()>& arm) = 0;
  // The keys of the live records the add makes one more of.
  virtual Keys live_keys() = 0;
  virtual std::vector<std::string> index_problems() = 0;
  // The folder of the journal, within the database folder.
  virtual std::string journal_folder() const = 0;
  // What the last add that did not complete said, for the failure's text.
  virtual std::string refusal() const { return ""; }
  virtual void fresh_database() { (void)this->fresh(); }
  // The live records one run of the station makes more: 1 for an add, 0
  // for an edit (whose keys then hold what it changed), -1 for a delete.
  virtual int grows() const { return 1; }
  static int size_of(const Keys& k) { return static_cast<int>(k.size()); }

  // The next start: the journals a dead run left rolled back, the goods'
  // and the invoice lines' both, as the goods program's start offers them.
  void next_start() {
    this->start();
    for (const char* name : {vd::kGoodsJournal, vd::kLinesJournal}) roll_back_interrupted(name);
    this->stop();
  }

  // The journal files (*.JUR, *.JU$) left in the journal's folder.
  std::vector<std::string> journals_left() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(this->dir_ + journal_folder(), ec)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".JUR" || ext == ".JU$") out.push_back(e.path().filename().string());
    }
    return out;
  }

  // The add in a station of its own that kills itself at its kth change
  // of the disk, then the next start; false when it lived to its end.
  bool killed_at(int k) {
    const bool killed = killed_in_station_at(k, [&](const std::function<void()>& arm) { return station(arm); });
    next_start();
    return killed;
  }

  // The add with the power cut at its kth sync (or after its end, losing
  // what it never synced), then the next start; false when the cut came
  // after its end.
  bool cut_at(int k, dbf::FaultEnv::Loss loss) {
    bool cut = false;
    {
      PowerCutDisk disk(k, loss);
      (void)station([] {});
      cut = disk.cut();
      disk.cut_now();
      EXPECT_TRUE(disk.cut_status().ok()) << disk.cut_status().to_string();
    }
    next_start();
    return cut;
  }

  // After the next start: nothing left to roll back, the indexes agreeing
  // with the table, the record there or not; then the next add stores a
  // record of its own.
  void expect_whole(const Keys& before, const Keys& after) {
    EXPECT_EQ(journals_left(), std::vector<std::string>{}) << "the journal a dead run was making stays";
    EXPECT_EQ(index_problems(), std::vector<std::string>{});
    const Keys now = live_keys();
    EXPECT_TRUE(now == before || now == after) << "neither as before the save nor as after it";
    EXPECT_TRUE(station([] {})) << "the next save is refused" << refusal();
    const Keys next = live_keys();
    EXPECT_EQ(size_of(next), size_of(now) + grows());
    for (const std::string& k : next) EXPECT_EQ(next.count(k), 1u) << "key stored twice: " << k;
    EXPECT_EQ(index_problems(), std::vector<std::string>{});
  }

  // Under the sanitizers every run costs several times as much, and the
  // points between are what the optimised build's run of every point is
  // for: there every third point is enough to find a bad access.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr int kStride = 3;
#else
  static constexpr int kStride = 1;
#endif

  // The station killed at every change of the disk; at least `least` runs
  // died before one lived to its end, or the operation hardly touches it.
  void expect_every_kill(int least, const char* operation) {
    EXPECT_GT(at_every([&](int k) { return killed_at(k); }), least) << "the " << operation << " changes the disk at every step";
  }

  // The power cut at every sync, once losing every unsynced write and once
  // the newer half of them.
  void expect_every_power_cut(int least, const char* operation) {
    using Loss = dbf::FaultEnv::Loss;
    for (Loss loss : {Loss::kAll, Loss::kNewerHalf}) {
      SCOPED_TRACE(loss == Loss::kAll ? "every unsynced write lost" : "the newer half lost");
      EXPECT_GT(at_every([&](int k) { return cut_at(k, loss); }), least) << "the " << operation << " syncs the disk at every step";
    }
  }

  // The save with the disk refusing its kth sync (EIO) or its kth write
  // (ENOSPC, a full disk), the call returning as a failing disk's does,
  // then the next start; false when the save never came to that call.
  bool refused_at(int k, bool sync) {
    bool reached = false;
    {
      dbf::FaultEnv fault(dbf::Env::posix());
      dbf::WorkAreas areas(xb::Runtime::current(), &fault);
      areas.install();
      if (sync) fault.fail_sync(k, EIO);
      else fault.fail_write(k, false, ENOSPC);
      (void)station([] {});
      reached = (sync ? fault.syncs() : fault.writes()) >= k;
    }
    next_start();
    return reached;
  }

  // The disk refusing each sync of the save in turn, then each write.
  void expect_every_refusal(const char* operation) {
    for (bool sync : {true, false}) {
      SCOPED_TRACE(sync ? "a sync refused" : "a write refused");
      EXPECT_GT(at_every([&](int k) { return refused_at(k, sync); }), 1) << "the " << operation << " never reaches the disk";
    }
  }

  // The add on a fresh database, disturbed by dies_at(k) for k = 1, 2, ...
  // (every kStride-th) until a run lives to its end; the last k tried.
  int at_every(const std::function<bool(int)>& dies_at) {
    fresh_database();
    const Keys before = live_keys();
    EXPECT_TRUE(station([] {})) << "the save does not complete" << refusal();
    const Keys after = live_keys();
    EXPECT_EQ(size_of(after), size_of(before) + grows());
    EXPECT_NE(after, before) << "the save changes nothing";
    int k = 1;
    for (bool died = true; died && !::testing::Test::HasFailure(); k += kStride) {
      SCOPED_TRACE("run " + std::to_string(k));
      fresh_database();
      died = dies_at(k);
      expect_whole(before, after);
    }
    return k;
  }
};

}  // namespace vdtest
