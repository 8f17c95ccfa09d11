// Crashes between writes: whatever write a commit dies at, the next open
// gets a header count that matches the records on disk and indexes that
// never point past the table's end; what is lost is at most keys of the
// newest records, which check() reports and reindex restores.
#include <gtest/gtest.h>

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
  Status add_and_commit(Env* env) {
    auto t = open_table("/d/T", env, {exclusive(), false});
    if (!t) return Status::IoError("open failed");
    Status s = t->attach_index("/d/TCODE");
    for (int i = 0; i < 3 && s.ok(); ++i) {
      s = t->append_blank();
      if (s.ok()) s = t->put("CODE", xb::Value("NEW" + std::to_string(i)));
      if (s.ok()) s = t->put("NOTE", xb::Value(std::string(200, char('a' + i))));
    }
    if (s.ok()) s = t->commit();
    t->close();  // a crashed process writes nothing more: every write fails
    return s;
  }

  std::unique_ptr<Env> mem_ = new_mem_env();
};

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
    for (const std::string& p : check(*t)) {
      EXPECT_EQ(p.find("past"), std::string::npos) << p;
      EXPECT_EQ(p.find("header counts"), std::string::npos) << p;
      EXPECT_EQ(p.find("OLD"), std::string::npos) << "old records must keep their keys: " << p;
    }
    ASSERT_OK(t->reindex());
    EXPECT_EQ(check(*t), std::vector<std::string>{});
    for (Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string code = get_str(*t, "CODE");
      if (code.rfind("NEW", 0) != 0) continue;
      EXPECT_EQ(get_str(*t, "NOTE"), std::string(200, char('a' + code[3] - '0'))) << code;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Durability, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

}  // namespace
}  // namespace dbf
