// Locks between real processes: this test is one station, dbf_lockhelper
// the other.  Every test ends with the integrity check.
#include <gtest/gtest.h>

#include <set>

#include "platform/dbf/change_hook.h"
#include "tests/dbf/station.h"
#include "tests/dbf/tablefix.h"
#include "tests/dbf/testdir.h"
#include "tests/support/source_dir.h"

namespace dbf {
namespace {

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path("stoc");
    ASSERT_OK(Table::create(path_, sample_fields()));
    auto t = open_table(path_, Env::posix(), {true, false});
    for (const char* code : {"A", "B", "C", "D"}) add_row(*t, code, 1);
    IndexSpec spec;
    spec.path = dir_.path("stoc_code");
    spec.key = "CODE";
    ASSERT_OK(t->create_index(spec));
    ASSERT_OK(t->close());
    ASSERT_TRUE(ok(other_("open " + dir_.path("STOC.DBF") + " shared")));
    ASSERT_TRUE(ok(other_("index " + dir_.path("STOC_CODE.NTX"))));
    me_ = open_table(path_, Env::posix());
    ASSERT_OK(me_->attach_index(dir_.path("stoc_code")));
  }
  void TearDown() override {
    if (me_) {
      EXPECT_EQ(check(*me_), std::vector<std::string>{});
    }
    EXPECT_EQ(other_("check"), "OK");
  }

  TestDir dir_;
  std::string path_;
  Station other_;
  std::unique_ptr<Table> me_;
};

TEST_F(LockTest, ASecondStationIsRefusedALockedRecord) {
  ASSERT_OK(me_->go_to(1));
  ASSERT_OK(me_->lock_record());
  EXPECT_NE(other_("rlock 1").find("Locked"), std::string::npos);
  EXPECT_TRUE(ok(other_("rlock 2")));
  EXPECT_EQ(me_->lock_record(2).code(), Status::kLocked);
  EXPECT_EQ(me_->lock_table().code(), Status::kLocked) << "a table lock needs every record free";
  ASSERT_OK(me_->unlock());
  EXPECT_TRUE(ok(other_("rlock 1")));
  EXPECT_TRUE(ok(other_("unlock")));
  ASSERT_OK(me_->lock_table());
  EXPECT_NE(other_("rlock 3").find("Locked"), std::string::npos);
  EXPECT_NE(other_("append").find("Locked"), std::string::npos) << "no append under another's table lock";
  ASSERT_OK(me_->unlock());
  EXPECT_EQ(other_("append"), "OK 5");
  EXPECT_TRUE(ok(other_("unlock")));
}

TEST_F(LockTest, ExclusiveOpenIsRefusedWhileSharedAndViceVersa) {
  std::unique_ptr<Table> excl;
  Status s = Table::open(path_, TableMode{true, false}, &excl);
  EXPECT_EQ(s.code(), Status::kLocked);
  EXPECT_NE(s.os_error(), 0) << "the operating system's cause is kept";
  EXPECT_TRUE(ok(other_("close")));
  me_.reset();
  ASSERT_OK(Table::open(path_, TableMode{true, false}, &excl));
  EXPECT_NE(other_("open " + dir_.path("STOC.DBF") + " shared").find("Locked"), std::string::npos);
  excl.reset();
  EXPECT_TRUE(ok(other_("open " + dir_.path("STOC.DBF") + " shared")));
}

TEST_F(LockTest, ClosingOneHandleKeepsTheOtherHandlesLocks) {
  ASSERT_OK(me_->lock_table());
  {
    auto second = open_table(path_, Env::posix());
    ASSERT_OK(second->go_to(2));
    ASSERT_OK(second->lock_record());  // one station: no conflict with its own table lock
    ASSERT_OK(second->unlock());
  }
  EXPECT_NE(other_("rlock 2").find("Locked"), std::string::npos) << "the table lock survived";
  ASSERT_OK(me_->unlock());
  EXPECT_TRUE(ok(other_("rlock 2")));
  EXPECT_TRUE(ok(other_("unlock")));
}

TEST_F(LockTest, WhatOneStationCommitsTheOtherSeesAtItsNextMove) {
  ASSERT_OK(me_->go_to(1));
  EXPECT_EQ(get_str(*me_, "CODE"), "A     ");
  EXPECT_TRUE(ok(other_("goto 1")));
  EXPECT_TRUE(ok(other_("rlock 1")));
  EXPECT_TRUE(ok(other_("put CODE Z")));
  EXPECT_TRUE(ok(other_("unlock")));
  ASSERT_OK(me_->skip(0));
  EXPECT_EQ(get_str(*me_, "CODE"), "Z     ");
  ASSERT_OK(me_->seek(xb::Value("Z"), false));
  EXPECT_TRUE(me_->found()) << "the index change is seen too";
  EXPECT_EQ(other_("append"), "OK 5");
  EXPECT_TRUE(ok(other_("put CODE NEW")));
  EXPECT_TRUE(ok(other_("commit")));
  ASSERT_OK(me_->seek(xb::Value("NEW"), false));
  EXPECT_EQ(me_->recno(), 5u);
  EXPECT_TRUE(ok(other_("unlock")));
  ASSERT_OK(me_->lock_table());  // what a table lock caches must be fresh too
  ASSERT_OK(me_->go_bottom());
  EXPECT_EQ(get_str(*me_, "CODE"), "Z     ");
  ASSERT_OK(me_->append_blank());
  ASSERT_OK(me_->put("CODE", xb::Value("MINE")));
  ASSERT_OK(me_->unlock());
  EXPECT_EQ(other_("seek MINE"), "OK 6");
}

// Four stations keep adding records to one indexed table at the same time.
// An append that finds another station's append holding the header waits
// for it, so none is refused, none is lost and the index lists them all.
TEST_F(LockTest, FourStationsAppendingAtOnceLoseNothing) {
  const int kEach = 100;
  std::vector<std::unique_ptr<vdtest::ChildProcess>> stations;
  for (int i = 0; i < 4; ++i) {
    stations.push_back(std::make_unique<vdtest::ChildProcess>(DBF_LOCKHELPER));
    stations.back()->say("open " + dir_.path("STOC.DBF") + " shared");
    stations.back()->say("index " + dir_.path("STOC_CODE.NTX"));
  }
  for (auto& p : stations) {
    ASSERT_EQ(p->read_line(), "OK");
    ASSERT_EQ(p->read_line(), "OK");
  }
  for (int i = 0; i < 4; ++i) stations[i]->say("appends " + std::to_string(kEach) + " P" + std::to_string(i));
  for (auto& p : stations) EXPECT_EQ(p->read_line().value_or("(ended)"), "OK");
  for (auto& p : stations) p->say("quit");
  uint32_t last = 0;
  ASSERT_OK(me_->lastrec(&last));
  EXPECT_EQ(last, 4u + 4 * kEach);
  std::set<std::string> codes;
  for (Status s = me_->go_top(); s.ok() && !me_->eof(); s = me_->skip(1)) codes.insert(get_str(*me_, "CODE"));
  EXPECT_EQ(codes.size(), last) << "every record is reached through the index, once";
  for (int i = 0; i < 4; ++i)
    for (int k = 1; k <= kEach; ++k) {
      std::string code = "P" + std::to_string(i) + std::to_string(k);
      code.resize(6, ' ');
      ASSERT_OK(me_->seek(xb::Value(code), false));
      EXPECT_TRUE(me_->found()) << code;
    }
}

// While the release hold says so, every way of letting a lock go leaves it
// held, due: another station is still refused it.  release_due() lets the
// due ones go, all but a lock asked for again since, which stays the
// handle's.
TEST_F(LockTest, LocksLetGoUnderTheReleaseHoldStayUntilReleaseDue) {
  struct Case {
    const char* name;
    bool table_lock;
    Status (*let_go)(Table&);
    uint32_t kept;  // a record locked again after, 0: none
  };
  const Case cases[] = {
      {"unlock of a record", false, [](Table& t) { return t.unlock(); }, 0},
      {"unlock of the table lock", true, [](Table& t) { return t.unlock(); }, 0},
      {"a record unlocked", false, [](Table& t) { return t.unlock_record(1); }, 0},
      {"the others let go by an RLOCK", false, [](Table& t) { return t.lock_record(3, true); }, 3},
      {"let go, then asked for again", false,
       [](Table& t) {
         Status s = t.unlock();
         return s.ok() ? t.lock_record(1) : s;
       },
       1},
  };
  static bool holding = false;
  set_release_hold([](Table&) { return holding; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_OK(me_->go_to(1));
    ASSERT_OK(c.table_lock ? me_->lock_table() : me_->lock_record());
    holding = true;
    ASSERT_OK(c.let_go(*me_));
    EXPECT_NE(other_("rlock 1").find("Locked"), std::string::npos) << "held while the hold stands";
    holding = false;
    ASSERT_OK(me_->release_due());
    const bool kept = c.kept == 1;
    EXPECT_EQ(other_("rlock 1").find("Locked") != std::string::npos, kept);
    EXPECT_TRUE(ok(other_("unlock")));
    EXPECT_EQ(me_->locked_records(), c.kept ? std::vector<uint32_t>{c.kept} : std::vector<uint32_t>{});
    ASSERT_OK(me_->unlock());
  }
  set_release_hold(nullptr);
}

// A table closed under the hold (an update's writer that reopens its file)
// keeps its locks, the table's and its records', until release_closed():
// the close does not let another station in before the update ends.
TEST_F(LockTest, ATableClosedUnderTheReleaseHoldKeepsItsLocksUntilReleased) {
  static bool holding = false;
  set_release_hold([](Table&) { return holding; });
  for (const bool table_lock : {false, true}) {
    SCOPED_TRACE(table_lock ? "the table lock" : "a record lock");
    auto t = open_table(path_, Env::posix());
    ASSERT_OK(t->go_to(1));
    ASSERT_OK(table_lock ? t->lock_table() : t->lock_record());
    holding = true;
    ASSERT_OK(t->close());
    EXPECT_NE(other_("rlock 1").find("Locked"), std::string::npos) << "held past the close";
    holding = false;
    release_closed();
    EXPECT_TRUE(ok(other_("rlock 1"))) << "let go with the update";
    EXPECT_TRUE(ok(other_("unlock")));
  }
  // Closed outside the hold, the locks go with the close.
  auto t = open_table(path_, Env::posix());
  ASSERT_OK(t->go_to(1));
  ASSERT_OK(t->lock_record());
  ASSERT_OK(t->close());
  EXPECT_TRUE(ok(other_("rlock 1")));
  EXPECT_TRUE(ok(other_("unlock")));
  set_release_hold(nullptr);
}

}  // namespace
}  // namespace dbf
