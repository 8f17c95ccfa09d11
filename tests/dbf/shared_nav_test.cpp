// A station reading a shared table without locks walks from the index pages
// it has cached as long as the index header says nobody changed the file.
// These tests change the files from another process between and during
// such walks: every change must be seen at the reader's next move.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/dbf/station.h"
#include "tests/dbf/tablefix.h"
#include "tests/dbf/testdir.h"
#include "tests/support/source_dir.h"
#include "tests/support/wrap_env.h"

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
    for (dbf::Status s; s.ok() && !me_->eof(); s = me_->skip(1)) {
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

// Passes everything to another Env; before each lock of an index file's
// lock byte it runs `before_index_lock`: the moment a reader stepping on
// its cached pages locks the file to read a page it lacks.
class HookEnv : public vdtest::WrapEnv {
 public:
  using WrapEnv::WrapEnv;
  std::function<void()> before_index_lock;

 protected:
  std::unique_ptr<File> wrap(std::unique_ptr<File> f) override { return std::make_unique<HookFile>(std::move(f), this); }

 private:
  struct HookFile : vdtest::WrapFile {
    HookFile(std::unique_ptr<File> f, HookEnv* env) : WrapFile(std::move(f)), env_(env) {}
    Status lock_range(uint64_t o, uint64_t n, LockKind k) override {
      bool index = path().size() > 4 && path().substr(path().size() - 4) == ".NTX";
      if (index && o == 1000000000 && n == 1 && env_->before_index_lock) env_->before_index_lock();
      return WrapFile::lock_range(o, n, k);
    }
    HookEnv* env_;
  };
};

// Another station changes the index at the very moment the reader locks it
// to read a page its cache lacks: the step must not mix the pages it used
// with newer ones, and is repeated on the index as it now is.
TEST(SharedNavRace, AChangeBetweenTheHeaderCheckAndAPageReadIsRepeatedOnTheNewIndex) {
  constexpr int kMany = 6000;
  for (bool seeking : {false, true}) {
    SCOPED_TRACE(seeking ? "seeks" : "pass");
    auto mem = new_mem_env();
    auto writer_env = new_mem_station(mem.get());
    ASSERT_OK(Table::create("/STOC", sample_fields(), mem.get()));
    {
      auto t = open_table("/STOC", mem.get(), {true, false});
      for (int i = 0; i < kMany; ++i) add_row(*t, "B" + std::to_string(10000 + 2 * i), i);
      IndexSpec spec;
      spec.path = "/STOC_C";
      spec.key = "CODE";
      ASSERT_OK(t->create_index(spec));
      ASSERT_OK(t->close());
    }
    auto writer = open_table("/STOC", writer_env.get());
    ASSERT_OK(writer->attach_index("/STOC_C"));
    HookEnv hooked(mem.get());
    auto reader = open_table("/STOC", &hooked);
    ASSERT_OK(reader->attach_index("/STOC_C"));
    int changes = 0;
    hooked.before_index_lock = [&] {
      if (changes >= 40) return;
      ++changes;  // odd numbers fall between the keys, all over the index
      ASSERT_OK(writer->append_blank());
      ASSERT_OK(writer->put("CODE", xb::Value("B" + std::to_string(10001 + 2 * (changes * 337 % kMany)))));
      ASSERT_OK(writer->unlock());
    };
    std::vector<std::string> seen;
    if (seeking) {
      for (int i = 0; i < kMany; i += 7) {
        std::string code = "B" + std::to_string(10000 + 2 * i);
        ASSERT_OK(reader->seek(xb::Value(code), false));
        ASSERT_TRUE(reader->found()) << code;
        EXPECT_EQ(reader->recno(), uint32_t(i + 1)) << code;
      }
      ASSERT_OK(reader->seek(xb::Value("B" + std::to_string(10001 + 2 * 337)), false));
      EXPECT_TRUE(reader->found()) << "the first change is in the index the reader sees";
    } else {
      ASSERT_OK(reader->seek(xb::Value("B" + std::to_string(10001 + 2 * 337)), false));
      EXPECT_TRUE(reader->found()) << "the first step already sees the change made at its page read";
      ASSERT_OK(reader->go_top());
      while (!reader->eof()) {
        xb::Value v;
        ASSERT_OK(reader->get(0, &v));
        seen.push_back(v.deref().str());
        ASSERT_OK(reader->skip(1));
      }
      EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end(), std::greater_equal<>()) == seen.end());
      std::set<std::string> originals(seen.begin(), seen.end());
      for (int i = 0; i < kMany; ++i) EXPECT_EQ(originals.count("B" + std::to_string(10000 + 2 * i)), 1u) << i;
    }
    EXPECT_GT(changes, 0);
    hooked.before_index_lock = nullptr;
    EXPECT_EQ(check(*reader), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace dbf
