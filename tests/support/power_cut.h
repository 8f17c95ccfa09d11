// The power-cut crash tests of the journaled updates: a program whose
// tables reach the real disk through a FaultEnv that cuts the power at
// its nth sync, and what the tables of the database folder hold after the
// next start's roll-back.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/data/journal.h"
#include "framework/data/schema.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/table.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/support/scratch_db.h"

namespace vdtest {

// Installed for as long as it lives: the program started afterwards opens
// its tables on a disk whose power fails at the nth sync, losing what the
// loss says.  The program must be stopped (its tables closed) before this
// goes.
class PowerCutDisk {
 public:
  PowerCutDisk(int nth_sync, dbf::FaultEnv::Loss loss)
      : fault_(dbf::Env::posix()), areas_(xb::Runtime::current(), &fault_) {
    fault_.power_cut_at_sync(nth_sync, loss);
    areas_.install();
  }
  // Whether the power failed, and the program with it.
  bool cut() const { return fault_.power_cut(); }
  // For a program that ended: what it never synced is lost.
  void cut_now() { fault_.power_cut_now(); }
  // Not ok when the cut could not undo what it should have.
  const dbf::Status& cut_status() const { return fault_.cut_status(); }

 private:
  dbf::FaultEnv fault_;
  dbf::WorkAreas areas_;
};

// The tables' records in a database folder.
inline std::vector<vd::test::TableBytes> tables_of(const std::string& dir,
                                                   const std::vector<const vd::schema::TableLayout*>& tables) {
  std::vector<vd::test::TableBytes> out;
  for (const auto* t : tables) out.push_back(vd::test::table_bytes(dir + t->file + ".DBF"));
  return out;
}

// The records with the field UPD_ID blanked: a validation stamps it with
// the second it ran, which differs from one run to the next.
inline std::vector<std::string> without_stamp(const vd::test::TableBytes& t) {
  size_t at = 1, len = 0;
  for (size_t d = 0; d + 32 <= t.fields.size() && t.fields[d] != '\r'; d += 32) {
    const size_t n = uint8_t(t.fields[d + 16]);
    if (t.fields.compare(d, 7, std::string("UPD_ID\0", 7)) == 0) {
      len = n;
      break;
    }
    at += n;
  }
  std::vector<std::string> out = t.records;
  for (std::string& r : out)
    if (len && at + len <= r.size()) r.replace(at, len, len, ' ');
  return out;
}

// "" when every table holds its records from after the update, or every
// one its records from before it (records the update added deleted);
// otherwise what differs from before.
inline std::string before_or_after(const std::vector<vd::test::TableBytes>& now,
                                   const std::vector<vd::test::TableBytes>& before,
                                   const std::vector<vd::test::TableBytes>& after,
                                   const std::vector<const vd::schema::TableLayout*>& tables) {
  bool as_after = true;
  for (size_t i = 0; i < now.size(); ++i) as_after = as_after && without_stamp(now[i]) == without_stamp(after[i]);
  if (as_after) return "";
  std::string out;
  for (size_t i = 0; i < now.size(); ++i) {
    std::string d = vd::test::compare_rolled_back(before[i], now[i]);
    if (!d.empty()) out += tables[i]->file + ": " + d + "; ";
  }
  return out;
}

// What dbf::check() finds in the tables with every index of their layouts.
inline std::vector<std::string> index_problems(const std::string& dir,
                                               const std::vector<const vd::schema::TableLayout*>& tables) {
  std::vector<std::string> out;
  for (const auto* l : tables) {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir + l->file, {false, true}, &t);
    for (const auto& i : l->indexes)
      if (s.ok()) s = t->attach_index(dir + i.file);
    if (!s.ok()) out.push_back(l->file + ": " + s.to_string());
    else
      for (const auto& p : dbf::check(*t)) out.push_back(l->file + ": " + p);
  }
  return out;
}

// A run of the program; false when it ended (nothing more of it reaches
// the disk then).
inline bool until_its_end(const std::function<bool()>& run) {
  try {
    return run();
  } catch (...) {
    return false;
  }
}

// The start after the cut rolls back the update it interrupted.
inline void roll_back_interrupted(const std::string& name = "JURMARFA") {
  try {
    EXPECT_EQ(vd::H_ROLLBACKTRANSACTION(name), std::optional<bool>(true)) << name;
  } catch (...) {
    ADD_FAILURE() << "the start ended the program: a journal it cannot read";
  }
}

// The console of a run: the keys typed, then Esc at every wait.
inline void typed_then_escape(const char* keys) {
  auto backend = std::make_unique<con::VirtualBackend>(25, 80);
  backend->push_script(keys);
  backend->set_idle_hook([](con::VirtualBackend& vb) { vb.push_script("Esc"); });
  con::set_console(std::make_unique<con::Console>(std::move(backend)));
}

// The next start after a cut (start() opening what the run opens), the
// update the cut interrupted rolled back, then stop().
inline void start_rolling_back(const std::function<void()>& start, const std::function<void()>& stop) {
  if (until_its_end([&] { return start(), true; })) roll_back_interrupted();
  else ADD_FAILURE() << "the start ended the program";
  stop();
}

struct PowerCutRun {
  std::vector<const vd::schema::TableLayout*> tables;
  std::string journal;  // the journal's path in the database folder
  std::function<std::string()> fresh;
  std::function<bool()> update;
  std::function<void()> next_start;
};

// A journaled update in a power cut at each of its syncs in turn, until a
// run completes (its power cut then comes after the end); at each, one
// cut loses every write not synced, another the newer half of each
// file's.  fresh() gives the folder of a new copy of the database;
// update() runs the update in the program, started and stopped, false
// when the program ended; the start after the cut rolls back what the
// journal holds.  After it every table is wholly as before the update or
// wholly as after it, the journal gone and every index agreeing with its
// table.  The number of runs.
inline int cut_at_every_sync(const PowerCutRun& r) {
  std::string dir = r.fresh();
  const auto before = tables_of(dir, r.tables);
  EXPECT_TRUE(r.update()) << "the update does not complete";
  const auto after = tables_of(dir, r.tables);
  EXPECT_NE(after[0].records, before[0].records) << "the update changes nothing";
  using Loss = dbf::FaultEnv::Loss;
  int k = 1;
  for (bool cut = true; cut; ++k) {
    for (Loss loss : {Loss::kAll, Loss::kNewerHalf}) {
      if (::testing::Test::HasFailure()) return k;  // the first cut that goes wrong tells the story
      SCOPED_TRACE("power cut at sync " + std::to_string(k) + (loss == Loss::kAll ? "" : ", newer half lost"));
      dir = r.fresh();
      {
        PowerCutDisk disk(k, loss);
        (void)r.update();
        cut = disk.cut();
        disk.cut_now();
        EXPECT_TRUE(disk.cut_status().ok()) << disk.cut_status().to_string();
      }
      r.next_start();
      EXPECT_FALSE(std::filesystem::exists(dir + r.journal));
      EXPECT_EQ(before_or_after(tables_of(dir, r.tables), before, after, r.tables), "");
      EXPECT_EQ(index_problems(dir, r.tables), std::vector<std::string>{});
    }
  }
  return k;
}

// The power-cut run of a validation, on a fixture that takes a fresh
// database in root_/dir_ (fresh()) and starts and stops the
// program on it (start(), stop()).
template <class Fixture>
class ValidationPowerTest : public Fixture {
 protected:
  // `validate` run in the program, cut at each sync as cut_at_every_sync()
  // does; the number of runs.
  int cut_validation(std::vector<const vd::schema::TableLayout*> tables, const std::function<bool()>& validate) {
    return cut_at_every_sync({std::move(tables), "JURNAL/JURMARFA.JUR",
                              [this] { return this->fresh(); },
                              [&] {
                                this->start();
                                const bool done = until_its_end(validate);
                                this->stop();
                                return done;
                              },
                              [this] {
                                this->start();
                                roll_back_interrupted();
                                this->stop();
                              }});
  }
};

}  // namespace vdtest
