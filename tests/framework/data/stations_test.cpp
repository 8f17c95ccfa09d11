// Two real processes on one data directory: this test and the
// framework_station program contend for a table and a record.  While this
// station waits, the virtual console's idle hook sees the retry notice and
// tells the other station when to let go.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "framework/data/journal_gate.h"
#include "tests/framework/data/catalog_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::test {
namespace {

// The other station, driven over pipes one command and one answer at a time.
class Station : public vdtest::CommandStation {
 public:
  Station() : CommandStation(FRAMEWORK_STATION) {}
};

class StationsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    build_database(data_.dir(), standard_records());
    H_BEGIN(data_.dir());
    ASSERT_EQ(other_("begin " + data_.dir()), "OK");
  }

  dbf::Table* art() { return areas().table(catalog_entry("art")); }

  // Counts the pauses of a retry loop whose notice contains `notice`; at
  // pause `release_at` the other station runs `release`.
  void release_after(const std::string& notice, int release_at, const std::string& release) {
    vb_->set_idle_hook([=, this](con::VirtualBackend& b) {
      EXPECT_NE(last_row().find(notice), std::string::npos) << b.dump();
      if (++pauses_ == release_at) {
        EXPECT_EQ(other_(release), "OK");
      }
    });
  }

  TempDir data_;
  Station other_;
  int pauses_ = 0;
};

// Keys typed while another station holds a lock are the user's next
// input: the wait neither reads them nor ends its pauses early, so it
// lasts its whole budget and every key is still there afterwards.
TEST_F(StationsTest, LockWaitKeepsTypeAheadAndLastsItsBudget) {
  ASSERT_EQ(other_("use art"), "OK");
  ASSERT_EQ(other_("goto 1"), "OK");
  ASSERT_EQ(other_("rlock"), "OK");
  ASSERT_TRUE(H_USEALIAS("art"));
  struct Wait {
    const char* what;
    std::function<bool()> call;
  } waits[] = {
      {"record lock", [] { return H_RECLOCK(-2); }},
      {"table lock", [] { return H_FILLOCK(-2); }},
  };
  for (int key : {int('A'), int('B'), 13}) vb_->push_key(key);
  for (const Wait& w : waits) {
    const int64_t start = vb_->fake_clock().now_ms();
    EXPECT_FALSE(w.call()) << w.what;
    EXPECT_EQ(vb_->fake_clock().now_ms() - start, 2000) << w.what << ": 5 attempts, 4 pauses of half a second";
  }
  std::vector<int> keys;
  while (int k = con::console().inkey(con::Wait::none())) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int>{'A', 'B', 13}));
}

TEST_F(StationsTest, RecordLockWaitsUntilTheOtherStationLetsGo) {
  ASSERT_EQ(other_("use art"), "OK");
  ASSERT_EQ(other_("goto 2"), "OK");
  ASSERT_EQ(other_("rlock"), "OK");
  ASSERT_TRUE(H_USEALIAS("art"));
  ASSERT_TRUE(art()->go_to(2).ok());

  EXPECT_FALSE(H_RECLOCK(0));  // one attempt, no wait
  release_after("Incerc sa blochez un articol in fis. ART.DBF", 3, "unlock");
  EXPECT_TRUE(H_RECLOCK());
  EXPECT_EQ(pauses_, 3);
  EXPECT_TRUE(art()->record_locked(2));
  H_UNLOCK();
  EXPECT_EQ(other_("rlock"), "OK");  // and back to the other station
}

TEST_F(StationsTest, TableLockAsksAndARetryWins) {
  ASSERT_EQ(other_("use art"), "OK");
  ASSERT_EQ(other_("flock"), "OK");
  ASSERT_TRUE(H_USEALIAS("art"));
  int questions = 0;
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    if (!screen_has(" Reluare ")) {
      EXPECT_NE(last_row().find("Incerc sa blochez fisierul " + art()->path()), std::string::npos) << b.dump();
      ++pauses_;
      return;
    }
    ++questions;
    EXPECT_TRUE(screen_has(" Abandon ")) << b.dump();
    EXPECT_EQ(other_("unlock"), "OK");
    b.push_key(13);  // " Reluare " is the default
  });
  EXPECT_TRUE(H_FILLOCK(1));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(pauses_, 2);  // 2n + 1 attempts before the question
  EXPECT_TRUE(art()->table_locked());
}

TEST_F(StationsTest, AbandonGivesUp) {
  ASSERT_EQ(other_("use art"), "OK");
  ASSERT_EQ(other_("flock"), "OK");
  ASSERT_TRUE(H_USEALIAS("art"));
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    if (screen_has(" Reluare ")) b.push_key(27);
  });
  EXPECT_FALSE(H_ADDREC(1));
  uint32_t n = 0;
  EXPECT_TRUE(art()->lastrec(&n).ok());
  EXPECT_EQ(n, 4u);
}

TEST_F(StationsTest, AppendWaitsForTheTableLock) {
  ASSERT_EQ(other_("use art"), "OK");
  ASSERT_EQ(other_("flock"), "OK");
  ASSERT_TRUE(H_USEALIAS("art"));
  release_after("Incerc sa adaug un articol in fis. ART.DBF", 2, "unlock");
  const gate::Unjournaled alone("the case tries the append's wait on its own");
  EXPECT_TRUE(H_ADDREC());
  EXPECT_EQ(art()->recno(), 5u);
  EXPECT_EQ(other_("flock"), "ERR refused");  // the new record stays locked ...
  H_UNLOCK();
  EXPECT_EQ(other_("flock"), "OK");  // ... until we unlock
}

TEST_F(StationsTest, ExclusiveOpenElsewhereDelaysTheOpen) {
  ASSERT_EQ(other_("use art E"), "OK");
  release_after("Incerc sa deschid PARTAJAT fisierul Articole", 2, "close art");
  EXPECT_TRUE(H_USEALIAS("art"));
  EXPECT_EQ(pauses_, 2);
  EXPECT_EQ(other_("use art E"), "ERR refused");
}

TEST_F(StationsTest, RestoredRecordDeletedByTheOtherStationIsSteppedOver) {
  ASSERT_TRUE(H_USEALIAS("art"));
  EXPECT_TRUE(art()->set_order(0).ok());
  ASSERT_TRUE(art()->go_to(2).ok());
  std::optional<AliasGuard> op;
  op.emplace("art");
  ASSERT_EQ(other_("use art"), "OK");
  ASSERT_EQ(other_("goto 2"), "OK");
  ASSERT_EQ(other_("delete"), "OK");
  ASSERT_EQ(other_("unlock"), "OK");
  op.reset();
  EXPECT_EQ(art()->recno(), 3u);
  EXPECT_EQ(art()->order(), 0);
  EXPECT_TRUE(dbf::check(*art()).empty());
}

}  // namespace
}  // namespace vd::test
