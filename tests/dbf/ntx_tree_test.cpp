// The NTX B-tree against a sorted model: random insert/remove/seek runs,
// splits and merges at the edges, unique and descending indexes, bulk
// builds, and cursors that keep their place while the index changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dbf/env/env.h"
#include "platform/dbf/ntx/ntx.h"

namespace dbf {
namespace {

struct Order {
  bool descending = false;
  bool operator()(const NtxEntry& a, const NtxEntry& b) const {
    if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
    return a.recno < b.recno;
  }
};
using Model = std::set<NtxEntry, Order>;

std::string make_key(int v, size_t size) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "K%07d", v);
  std::string k(buf);
  k.resize(size, ' ');
  return k;
}

class NtxTreeTest : public ::testing::Test {
 protected:
  std::unique_ptr<NtxIndex> make(uint16_t key_size, bool unique = false, bool descending = false) {
    NtxInfo info;
    info.key_expr = "CODE";
    info.key_size = key_size;
    info.unique = unique;
    info.descending = descending;
    std::unique_ptr<File> f;
    EXPECT_TRUE(env_->open("/t/I.NTX", {true, false, true}, &f).ok());
    std::unique_ptr<NtxIndex> ix;
    Status s = NtxIndex::create(std::move(f), info, &ix);
    EXPECT_TRUE(s.ok()) << s.to_string();
    return ix;
  }

  std::unique_ptr<NtxIndex> reopen() {
    std::unique_ptr<File> f;
    EXPECT_TRUE(env_->open("/t/I.NTX", {true, false, false}, &f).ok());
    std::unique_ptr<NtxIndex> ix;
    Status s = NtxIndex::open(std::move(f), &ix);
    EXPECT_TRUE(s.ok()) << s.to_string();
    return ix;
  }

  // Full scans both ways and the structural check agree with the model.
  static void expect_matches(NtxIndex* ix, const Model& model, uint32_t max_recno) {
    std::vector<NtxEntry> got;
    ASSERT_TRUE(ix->entries(&got).ok());
    std::vector<NtxEntry> want(model.begin(), model.end());
    ASSERT_EQ(got.size(), want.size());
    ASSERT_TRUE(got == want);
    NtxCursor c(ix);
    std::vector<NtxEntry> back;
    for (Status s = c.last(); c.valid(); s = c.prev()) {
      ASSERT_TRUE(s.ok()) << s.to_string();
      back.push_back({std::string(c.key()), c.recno()});
    }
    EXPECT_TRUE(c.bof() || want.empty());
    std::reverse(back.begin(), back.end());
    ASSERT_TRUE(back == want);
    std::vector<std::string> problems;
    ASSERT_TRUE(ix->check(max_recno, &problems).ok());
    EXPECT_TRUE(problems.empty()) << problems.front();
  }

  std::unique_ptr<Env> env_ = new_mem_env();
};

struct RandomCase {
  const char* name;
  uint16_t key_size;
  bool unique, descending, write_back;
  int key_range;
  friend void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }
};

class NtxRandomTest : public NtxTreeTest, public ::testing::WithParamInterface<RandomCase> {};

// Inserts and removes at random (many equal keys, so long duplicate runs
// span pages), checking seeks on the way and the whole tree now and then.
TEST_P(NtxRandomTest, MatchesSortedModel) {
  const RandomCase& rc = GetParam();
  auto ix = make(rc.key_size, rc.unique, rc.descending);
  ASSERT_TRUE(ix->set_write_back(rc.write_back).ok());
  Model model(Order{rc.descending});
  std::mt19937 rng(20240611u + rc.key_size);
  const uint32_t kMaxRec = 5000;
  auto key_of = [&](int v) { return make_key(v, rc.key_size); };
  for (int op = 0; op < 30000; ++op) {
    int v = static_cast<int>(rng() % rc.key_range);
    uint32_t rec = 1 + rng() % kMaxRec;
    NtxEntry e{key_of(v), rec};
    if (rng() % 10 < 6) {
      bool added = false;
      ASSERT_TRUE(ix->insert(e.key, rec, &added).ok());
      auto first_of_key = model.lower_bound({e.key, 0});
      bool key_held = rc.unique && first_of_key != model.end() && first_of_key->key == e.key;
      bool expect = !key_held && !model.count(e);
      EXPECT_EQ(added, expect) << op;
      if (expect) model.insert(e);
    } else {
      auto it = model.lower_bound(e);
      if (it == model.end()) {
        EXPECT_EQ(ix->remove(e.key, rec).code(), Status::kNotFound);
        continue;
      }
      Status s = ix->remove(it->key, it->recno);
      ASSERT_TRUE(s.ok()) << s.to_string() << " at op " << op;
      model.erase(it);
    }
    if (op % 97 == 0) {
      NtxCursor c(ix.get());
      bool found = false;
      std::string prefix = key_of(v).substr(0, 6);
      ASSERT_TRUE(c.seek(prefix, true, &found).ok());
      auto want = std::find_if(model.begin(), model.end(), [&](const NtxEntry& m) {
        std::string p = m.key.substr(0, 6);
        return rc.descending ? p <= prefix : p >= prefix;
      });
      ASSERT_EQ(c.valid(), want != model.end());
      if (c.valid()) {
        EXPECT_EQ(NtxEntry({std::string(c.key()), c.recno()}), *want);
      }
      EXPECT_EQ(found, want != model.end() && want->key.substr(0, 6) == prefix);
    }
    if (op % 2500 == 0) expect_matches(ix.get(), model, kMaxRec);
  }
  expect_matches(ix.get(), model, kMaxRec);
  ASSERT_TRUE(ix->flush().ok());
  auto again = reopen();
  expect_matches(again.get(), model, kMaxRec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NtxRandomTest,
    ::testing::Values(RandomCase{"SmallPages", 100, false, false, false, 3000},
                      RandomCase{"LargePages", 8, false, false, true, 3000},
                      RandomCase{"FewKeysLongRuns", 40, false, false, true, 20},
                      RandomCase{"Descending", 60, false, true, false, 3000},
                      RandomCase{"Unique", 30, true, false, true, 3000},
                      RandomCase{"LargestKey", 256, false, false, true, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
  const char* name;
  int (*value)(int i, int n);  // key value of the i-th insert of n
  friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class NtxEdgeTest : public NtxTreeTest, public ::testing::WithParamInterface<EdgeCase> {};

// Fills a small-page tree in a telling order, then empties it from the
// front, the back and the middle, checking after each tenth of the way.
TEST_P(NtxEdgeTest, FillAndEmpty) {
  const int n = 3000;
  for (int removal = 0; removal < 3; ++removal) {
    auto ix = make(120);
    Model model;
    for (int i = 0; i < n; ++i) {
      NtxEntry e{make_key(GetParam().value(i, n), 120), static_cast<uint32_t>(i + 1)};
      ASSERT_TRUE(ix->insert(e.key, e.recno).ok());
      model.insert(e);
    }
    expect_matches(ix.get(), model, n);
    for (int left = n; left > 0; --left) {
      auto it = removal == 0 ? model.begin()
                : removal == 1 ? std::prev(model.end())
                               : std::next(model.begin(), left / 2);
      Status s = ix->remove(it->key, it->recno);
      ASSERT_TRUE(s.ok()) << s.to_string();
      model.erase(it);
      if (left % (n / 10) == 0) expect_matches(ix.get(), model, n);
    }
    expect_matches(ix.get(), model, n);
    NtxCursor c(ix.get());
    ASSERT_TRUE(c.first().ok());
    EXPECT_TRUE(c.eof());
    // Pages freed on the way down are reused on the way up.
    uint64_t size_empty = 0;
    ASSERT_TRUE(ix->file()->size(&size_empty).ok());
    for (int i = 0; i < n; ++i) ASSERT_TRUE(ix->insert(make_key(i, 120), i + 1).ok());
    uint64_t size_refilled = 0;
    ASSERT_TRUE(ix->file()->size(&size_refilled).ok());
    EXPECT_LE(size_refilled, size_empty + 64 * 1024);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NtxEdgeTest,
    ::testing::Values(EdgeCase{"AllEqual", [](int, int) { return 7; }},
                      EdgeCase{"Ascending", [](int i, int) { return i; }},
                      EdgeCase{"DescendingInsert", [](int i, int n) { return n - i; }},
                      EdgeCase{"Alternating", [](int i, int n) { return i % 2 ? i : n - i; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NtxTreeTest, UniqueKeepsFirstRecordOfKey) {
  auto ix = make(10, true);
  bool added = false;
  ASSERT_TRUE(ix->insert(make_key(1, 10), 5, &added).ok());
  EXPECT_TRUE(added);
  ASSERT_TRUE(ix->insert(make_key(1, 10), 3, &added).ok());
  EXPECT_FALSE(added);
  std::vector<NtxEntry> all;
  ASSERT_TRUE(ix->entries(&all).ok());
  EXPECT_EQ(all, (std::vector<NtxEntry>{{make_key(1, 10), 5}}));
  // A build keeps the lowest record of each key, as indexing in record
  // order would.
  ASSERT_TRUE(ix->build({{make_key(2, 10), 9}, {make_key(2, 10), 4}, {make_key(1, 10), 6}}).ok());
  ASSERT_TRUE(ix->entries(&all).ok());
  EXPECT_EQ(all, (std::vector<NtxEntry>{{make_key(1, 10), 6}, {make_key(2, 10), 4}}));
}

struct SeekCase {
  const char* key;
  bool soft, last;
  bool found;
  uint32_t recno;  // 0: at eof
};

// Keys AA1 AB1 AB2(two records) AC1 B: partial keys, soft seek, seek last.
TEST_F(NtxTreeTest, SeekPrefixSoftAndLast) {
  auto ix = make(3);
  ASSERT_TRUE(ix->build({{"AA1", 1}, {"AB1", 2}, {"AB2", 3}, {"AB2", 4}, {"AC1", 5}, {"B  ", 6}})
                  .ok());
  const SeekCase cases[] = {
      {"AB", false, false, true, 2}, {"AB", false, true, true, 4}, {"AB2", false, false, true, 3},
      {"AB3", false, false, false, 0}, {"AB3", true, false, false, 5}, {"AB3", true, true, false, 5},
      {"C", true, false, false, 0},  {"", false, false, true, 1},  {"B  xyz", false, false, true, 6},
      {"0", true, false, false, 1},  {"AC1", false, true, true, 5},
  };
  for (const SeekCase& sc : cases) {
    NtxCursor c(ix.get());
    bool found = !sc.found;
    Status s = sc.last ? c.seek_last(sc.key, sc.soft, &found) : c.seek(sc.key, sc.soft, &found);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(found, sc.found) << sc.key;
    EXPECT_EQ(c.valid() ? c.recno() : 0u, sc.recno) << sc.key << " soft " << sc.soft;
    EXPECT_EQ(c.eof(), sc.recno == 0) << sc.key;
  }
}

TEST_F(NtxTreeTest, DescendingIndexReversesKeysNotRecords) {
  auto ix = make(2, false, true);
  for (auto [k, r] : std::vector<std::pair<const char*, uint32_t>>{
           {"AA", 1}, {"CC", 2}, {"BB", 3}, {"CC", 4}, {"AB", 5}})
    ASSERT_TRUE(ix->insert(k, r).ok());
  std::vector<NtxEntry> all;
  ASSERT_TRUE(ix->entries(&all).ok());
  EXPECT_EQ(all, (std::vector<NtxEntry>{{"CC", 2}, {"CC", 4}, {"BB", 3}, {"AB", 5}, {"AA", 1}}));
  NtxCursor c(ix.get());
  bool found = true;
  ASSERT_TRUE(c.seek("BA", true, &found).ok());
  EXPECT_FALSE(found);
  EXPECT_EQ(c.recno(), 5u);  // the next key in the index's own order is AB
  ASSERT_TRUE(c.seek("A", false, &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(c.recno(), 5u);
}

// A build gives the same content as inserting one by one, in a tree that
// the structural check accepts, for sizes around page and level edges.
TEST_F(NtxTreeTest, BuildMatchesInserts) {
  for (size_t n : {0u, 1u, 8u, 9u, 10u, 80u, 81u, 82u, 729u, 5000u}) {
    auto ix = make(100);
    std::vector<NtxEntry> entries;
    std::mt19937 rng(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i)
      entries.push_back({make_key(static_cast<int>(rng() % 500), 100), static_cast<uint32_t>(i + 1)});
    ASSERT_TRUE(ix->build(entries).ok());
    Model model(entries.begin(), entries.end());
    expect_matches(ix.get(), model, static_cast<uint32_t>(n));
    // The built tree takes further changes like any other.
    for (size_t i = 0; i < n; i += 3) {
      ASSERT_TRUE(ix->remove(entries[i].key, entries[i].recno).ok());
      model.erase(entries[i]);
    }
    expect_matches(ix.get(), model, static_cast<uint32_t>(n));
  }
}

TEST_F(NtxTreeTest, BadKeysAreRefused) {
  auto ix = make(5);
  EXPECT_EQ(ix->insert("ABC", 1).code(), Status::kInvalid);
  EXPECT_EQ(ix->insert("ABCDEF", 1).code(), Status::kInvalid);
  EXPECT_EQ(ix->insert("ABCDE", 0).code(), Status::kInvalid);
  EXPECT_EQ(ix->build({{"AB", 1}}).code(), Status::kInvalid);
  NtxKeys wrong(4);
  EXPECT_EQ(ix->build(wrong).code(), Status::kInvalid);
}

// A cursor keeps its place while entries around it, and its own entry,
// come and go through the same index.
TEST_F(NtxTreeTest, CursorSurvivesChanges) {
  auto ix = make(100);
  for (int i = 0; i < 400; i += 2) ASSERT_TRUE(ix->insert(make_key(i, 100), i + 1).ok());
  NtxCursor c(ix.get());
  bool found = false;
  ASSERT_TRUE(c.seek(make_key(200, 100), false, &found).ok());
  ASSERT_TRUE(found);
  for (int i = 1; i < 400; i += 2) ASSERT_TRUE(ix->insert(make_key(i, 100), i + 1).ok());
  ASSERT_TRUE(c.next().ok());
  EXPECT_EQ(c.recno(), 202u);
  ASSERT_TRUE(ix->remove(make_key(201, 100), 202).ok());
  ASSERT_TRUE(c.next().ok());
  EXPECT_EQ(c.recno(), 203u);  // the removed entry's successor
  ASSERT_TRUE(ix->remove(make_key(202, 100), 203).ok());
  ASSERT_TRUE(c.prev().ok());
  EXPECT_EQ(c.recno(), 201u);  // back over the gap
  for (int i = 0; i < 400; ++i) (void)ix->remove(make_key(i, 100), i + 1);
  ASSERT_TRUE(c.next().ok());
  EXPECT_TRUE(c.eof());
  ASSERT_TRUE(c.prev().ok());
  EXPECT_TRUE(c.eof());  // prev from eof on an empty index: still no entry
}

TEST_F(NtxTreeTest, CursorEndsAndWrapBack) {
  auto ix = make(3);
  ASSERT_TRUE(ix->build({{"AAA", 1}, {"BBB", 2}}).ok());
  NtxCursor c(ix.get());
  ASSERT_TRUE(c.first().ok());
  ASSERT_TRUE(c.prev().ok());
  EXPECT_TRUE(c.bof());
  ASSERT_TRUE(c.next().ok());
  EXPECT_EQ(c.recno(), 1u);  // from bof, next is the first entry
  ASSERT_TRUE(c.last().ok());
  ASSERT_TRUE(c.next().ok());
  EXPECT_TRUE(c.eof());
  ASSERT_TRUE(c.prev().ok());
  EXPECT_EQ(c.recno(), 2u);  // from eof, prev is the last entry
}

}  // namespace
}  // namespace dbf
