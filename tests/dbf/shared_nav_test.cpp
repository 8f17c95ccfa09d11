// A station reading a shared table without locks walks from the index pages
// it has cached as long as the index header says nobody changed the file.
// These tests change the files from another process between and during
// such walks: every change must be seen at the reader's next move.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/dbf/station.h"
#include "tests/dbf/tablefix.h"
#include "tests/dbf/testdir.h"
#include "tests/support/source_dir.h"

namespace dbf {
namespace {

constexpr int kRows = 200;

std::string code_of(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "A%03d", i * 2);
  return b;
}

class SharedNavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path("stoc");
    ASSERT_OK(Table::create(path_, sample_fields()));
    auto t = open_table(path_, Env::posix(), {true, false});
    for (int i = 0; i < kRows; ++i) {
      add_row(*t, code_of(i), i);
      ASSERT_OK(t->put("NAME", xb::Value("N" + code_of(i))));
    }
    for (const char* key : {"CODE", "NAME"}) {
      IndexSpec spec;
      spec.path = dir_.path(std::string("stoc_") + key);
      spec.key = key;
      ASSERT_OK(t->create_index(spec));
    }
    ASSERT_OK(t->close());
    me_ = open_table(path_, Env::posix());
    ASSERT_OK(me_->attach_index(dir_.path("stoc_CODE")));
    ASSERT_OK(me_->attach_index(dir_.path("stoc_NAME")));
  }
  void TearDown() override {
    if (me_) {
      EXPECT_EQ(check(*me_), std::vector<std::string>{});
    }
  }
  void open_other(vdtest::ChildProcess& p) {
    p.say("open " + dir_.path("STOC.DBF") + " shared");
    p.say("index " + dir_.path("STOC_CODE.NTX"));
    p.say("index " + dir_.path("STOC_NAME.NTX"));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(p.read_line().value_or("(ended)"), "OK");
  }
  // CODE of every record from the current one to the end, in the order's order.
  std::vector<std::string> rest_of_pass() {
    std::vector<std::string> codes;
    for (; !me_->eof(); me_->skip(1)) {
      codes.push_back(trimmed("CODE"));
      if (codes.size() > 10 * kRows) break;
    }
    return codes;
  }
  std::string trimmed(const char* field) {
    xb::Value v;
    EXPECT_OK(me_->get(me_->field_index(field), &v));
    std::string s = v.deref().is_string() ? v.deref().str() : "";
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  TestDir dir_;
  std::string path_;
  std::unique_ptr<Table> me_;
};

// The reader caches every page of both orders, then the other station
// splits those pages with appends, moves a key from the front to the end
// and renames a record in the order that is not controlling.
TEST_F(SharedNavTest, ChangesOfAnotherStationAreSeenFromCachedPages) {
  for (int order : {2, 1}) {
    ASSERT_OK(me_->set_order(order));
    ASSERT_OK(me_->go_top());
    ASSERT_EQ(rest_of_pass().size(), size_t(kRows));
  }
  ASSERT_OK(me_->seek(xb::Value("A100"), false));
  ASSERT_TRUE(me_->found());

  Station other;
  ASSERT_TRUE(ok(other("open " + dir_.path("STOC.DBF") + " shared")));
  ASSERT_TRUE(ok(other("index " + dir_.path("STOC_CODE.NTX"))));
  ASSERT_TRUE(ok(other("index " + dir_.path("STOC_NAME.NTX"))));
  ASSERT_EQ(other("appends 150 A1"), "OK");  // A11 .. A1150: among the cached keys
  for (const char* cmd : {"goto 1", "rlock 1", "put CODE ZZ", "goto 2", "rlock 2", "put NAME AAA", "unlock"})
    ASSERT_TRUE(ok(other(cmd))) << cmd;

  std::multiset<std::string> all;
  for (int i = 1; i < kRows; ++i) all.insert(code_of(i));
  for (int i = 1; i <= 150; ++i) all.insert("A1" + std::to_string(i));
  all.insert("ZZ");
  std::vector<std::string> after(all.lower_bound("A100"), all.end());
  EXPECT_EQ(rest_of_pass(), after) << "the pass goes on in the order as it now is";

  ASSERT_OK(me_->go_top());
  EXPECT_EQ(trimmed("CODE"), "A002");
  ASSERT_OK(me_->seek(xb::Value("A1150"), false));
  EXPECT_TRUE(me_->found());
  EXPECT_EQ(me_->recno(), uint32_t(kRows + 150)) << "an entry past the count known reads the count again";

  ASSERT_OK(me_->set_order(2));
  ASSERT_OK(me_->seek(xb::Value("AAA"), false));
  EXPECT_TRUE(me_->found()) << "the other order's change is seen when it controls";
  EXPECT_EQ(me_->recno(), 2u);

  ASSERT_OK(me_->set_order(0));
  ASSERT_OK(me_->go_to(kRows));
  ASSERT_OK(me_->skip(1));
  EXPECT_FALSE(me_->eof()) << "a walk in record order goes on over the appended records";
  EXPECT_EQ(trimmed("CODE"), "A11");
  EXPECT_EQ(other("check"), "OK");
}

// Passes run while another process keeps appending and committing: every
// pass is in key order with no key twice, none loses a record an earlier
// pass saw, and once the appends are over a pass sees them all.
TEST_F(SharedNavTest, PassesRacingAnAppendingStationStayOrderedAndComplete) {
  constexpr int kAppends = 300;
  vdtest::ChildProcess other(DBF_LOCKHELPER);
  open_other(other);
  other.say("appends " + std::to_string(kAppends) + " B");
  ASSERT_OK(me_->set_order(1));
  size_t seen = kRows;
  for (int pass = 0; pass < 40; ++pass) {
    ASSERT_OK(me_->go_top());
    std::vector<std::string> codes = rest_of_pass();
    ASSERT_TRUE(std::adjacent_find(codes.begin(), codes.end(), std::greater_equal<>()) == codes.end())
        << "pass " << pass << " out of order";
    ASSERT_GE(codes.size(), seen) << "pass " << pass;
    seen = codes.size();
    ASSERT_OK(me_->seek(xb::Value("B"), true));  // seeks run among the appends too
  }
  EXPECT_EQ(other.read_line().value_or("(ended)"), "OK");
  ASSERT_OK(me_->go_top());
  EXPECT_EQ(rest_of_pass().size(), size_t(kRows + kAppends));
  other.say("quit");
}

}  // namespace
}  // namespace dbf
