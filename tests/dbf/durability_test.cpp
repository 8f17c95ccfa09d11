// Crashes between writes: whatever write a commit dies at, the next open
// gets a header count that matches the records on disk and indexes that
// never point past the table's end; what is lost is at most keys of the
// newest records, which check() reports and reindex restores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/dbf/env/fault_env.h"
#include "tests/dbf/tablefix.h"

namespace dbf {
namespace {

class Durability : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_OK(Table::create("/d/T", sample_fields(), mem_.get()));
    auto t = open_table("/d/T", mem_.get(), {true, false});
    for (int i = 0; i < 5; ++i) add_row(*t, "OLD" + std::to_string(i), i);
    IndexSpec spec;
    spec.path = "/d/TCODE";
    spec.key = "CODE";
    ASSERT_OK(t->create_index(spec));
    ASSERT_OK(t->close());
  }
  bool exclusive() const { return GetParam(); }

  // Adds three records with memos and commits; returns the commit's status.
  Status add_and_commit(Env* env) { return add_and_commit(env, exclusive()); }
  Status add_and_commit(Env* env, bool whole) {
    auto t = open_table("/d/T", env, {whole, false});
    if (!t) return Status::IoError("open failed");
    Status s = t->attach_index("/d/TCODE");
    for (int i = 0; i < 3 && s.ok(); ++i) {
      s = t->append_blank();
      if (s.ok()) s = t->put("CODE", xb::Value("NEW" + std::to_string(i)));
      if (s.ok()) s = t->put("NOTE", xb::Value(std::string(200, char('a' + i))));
    }
    if (s.ok()) s = t->commit();
    (void)t->close();  // a crashed process writes nothing more: every write fails
    return s;
  }

  std::unique_ptr<Env> mem_ = new_mem_env();
};

// What check() may find after a crash: keys missing for the newest
// records, never a key past the count or at a record that does not hold
// it, a count past the records, or an old record without its key.
void expect_recoverable(Table& t) {
  for (const std::string& p : check(t)) {
    EXPECT_EQ(p.find("past"), std::string::npos) << p;
    EXPECT_EQ(p.find("indexed under"), std::string::npos) << p;
    EXPECT_EQ(p.find("header counts"), std::string::npos) << p;
    EXPECT_EQ(p.find("OLD"), std::string::npos) << "old records must keep their keys: " << p;
  }
}

TEST_P(Durability, ACrashAtAnyWriteLeavesARecoverableTable) {
  int writes = 0;
  {
    FaultEnv counter(mem_.get());
    ASSERT_OK(add_and_commit(&counter));
    writes = counter.writes();
    SetUp();  // start again from the five old records
  }
  ASSERT_GT(writes, 3);
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("crash at write " + std::to_string(n));
    SetUp();
    FaultEnv env(mem_.get());
    env.fail_write(n, true);
    add_and_commit(&env);
    auto t = open_table("/d/T", mem_.get(), {true, false});
    ASSERT_TRUE(t);
    ASSERT_OK(t->attach_index("/d/TCODE"));
    expect_recoverable(*t);
    ASSERT_OK(t->reindex());
    EXPECT_EQ(check(*t), std::vector<std::string>{});
    for (Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string code = get_str(*t, "CODE");
      if (code.rfind("NEW", 0) != 0) continue;
      EXPECT_EQ(get_str(*t, "NOTE"), std::string(200, char('a' + code[3] - '0'))) << code;
    }
  }
}

// A full disk that refuses one write of an add, the caller then moving
// to another record without looking at the move's status (a seek for a
// lookup, a step back to the line it stood on): the refusal still
// reaches it, from the add's own calls, a later write that finds no
// record to write, or the next commit - never silence.
TEST_P(Durability, AWriteTheDiskRefusesIsToldWhateverMoveDroppedItsStatus) {
  int writes = 0;
  const auto add = [&](Env* env, bool* told) {
    auto t = open_table("/d/T", env, {exclusive(), false});
    ASSERT_TRUE(t);
    ASSERT_OK(t->attach_index("/d/TCODE"));
    std::vector<Status> seen{t->append_blank(), t->put("CODE", xb::Value("NEW"))};
    (void)t->go_to(1);  // the move's status left unread, as a caller that only moves does
    seen.push_back(t->put("NUM", xb::Value::num(7, 3)));
    seen.push_back(t->commit());
    *told = std::any_of(seen.begin(), seen.end(), [](const Status& s) { return s.os_error() == ENOSPC; });
    (void)t->close();  // the refusal is the case's, not the close's
  };
  {
    FaultEnv counter(mem_.get());
    bool told = false;
    add(&counter, &told);
    EXPECT_FALSE(told);
    writes = counter.writes();
  }
  ASSERT_GT(writes, 2);
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " refused");
    SetUp();
    FaultEnv env(mem_.get());
    env.fail_write(n, false, ENOSPC);
    bool told = false;
    add(&env, &told);
    EXPECT_TRUE(told) << "the disk's refusal dropped";
  }
}

// A power cut at any sync of the commit of a table held whole (opened
// exclusive, as under a table lock): whatever the disk kept of the writes
// not synced, no key points past the count nor at a record that does not
// hold it, and the old records keep theirs.
TEST_F(Durability, APowerCutAtAnySyncOfAnOwnedCommitLeavesNoKeyAheadOfItsRecord) {
  int syncs = 0;
  {
    FaultEnv counter(mem_.get());
    ASSERT_OK(add_and_commit(&counter, true));
    syncs = counter.syncs();
  }
  ASSERT_GT(syncs, 1);
  for (FaultEnv::Loss loss : {FaultEnv::Loss::kAll, FaultEnv::Loss::kNewerHalf}) {
    for (int n = 1; n <= syncs; ++n) {
      SCOPED_TRACE("power cut at sync " + std::to_string(n) + (loss == FaultEnv::Loss::kAll ? "" : ", newer half lost"));
      SetUp();
      {
        FaultEnv env(mem_.get());
        env.power_cut_at_sync(n, loss);
        add_and_commit(&env, true);
        ASSERT_TRUE(env.power_cut());
        ASSERT_TRUE(env.cut_status().ok()) << env.cut_status().to_string();
      }
      auto t = open_table("/d/T", mem_.get(), {true, false});
      ASSERT_TRUE(t);
      ASSERT_OK(t->attach_index("/d/TCODE"));
      expect_recoverable(*t);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Durability, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

}  // namespace
}  // namespace dbf
