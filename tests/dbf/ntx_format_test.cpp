// The NTX file on disk: golden header bytes, a tree built byte by byte from
// the published layout, damaged headers and pages (a clear error, never a
// crash), and the update counter that lets stations see each other's work.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dbf/env/env.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/ntx/ntx.h"
#include "tests/dbf/tablefix.h"
#include "tests/dbf/testdir.h"

namespace dbf {
namespace {

constexpr OpenMode kCreate{true, false, true};
constexpr OpenMode kOpen{true, false, false};

void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xff);
  b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v & 0xffff));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t get32(const std::string& b, size_t at) {
  return get16(b, at) | static_cast<uint32_t>(get16(b, at + 2)) << 16;
}

class NtxFileTest : public ::testing::Test {
 protected:
  std::string read_all(const std::string& path) { return file_bytes(*env_, path); }
  void write_all(const std::string& path, const std::string& bytes) { write_file_bytes(*env_, path, bytes); }
  Status create(const std::string& path, const NtxInfo& info, std::unique_ptr<NtxIndex>* ix) {
    std::unique_ptr<File> f;
    EXPECT_TRUE(env_->open(path, kCreate, &f).ok());
    return NtxIndex::create(std::move(f), info, ix);
  }
  Status open(const std::string& path, std::unique_ptr<NtxIndex>* ix) {
    std::unique_ptr<File> f;
    EXPECT_TRUE(env_->open(path, kOpen, &f).ok());
    return NtxIndex::open(std::move(f), ix);
  }

  std::unique_ptr<Env> env_ = new_mem_env();
};

NtxInfo name_index() {
  NtxInfo info;
  info.key_expr = "UPPER(NAME)";
  info.key_size = 10;
  return info;
}

TEST_F(NtxFileTest, GoldenHeaderOfNewIndex) {
  NtxInfo info = name_index();
  info.unique = true;
  std::unique_ptr<NtxIndex> ix;
  ASSERT_TRUE(create("/t/NAME.NTX", info, &ix).ok());
  std::string b = read_all("/t/NAME.NTX");
  ASSERT_EQ(b.size(), 2048u);
  std::string want(1024, '\0');
  put16(want, 0, 6);      // signature
  put16(want, 2, 1);      // update counter after the first write
  put32(want, 4, 1024);   // root
  put32(want, 8, 0);      // no free page
  put16(want, 12, 18);    // item size
  put16(want, 14, 10);    // key size
  put16(want, 16, 0);     // decimals
  put16(want, 18, 50);    // keys per page: (1022 / 20) - 1
  put16(want, 20, 25);    // half page
  std::memcpy(want.data() + 22, "UPPER(NAME)", 11);
  want[278] = 1;          // unique
  EXPECT_EQ(b.substr(0, 1024), want);
  // The empty root: no keys, item slots in file order after 51 offsets.
  EXPECT_EQ(get16(b, 1024), 0);
  for (uint16_t i = 0; i <= 50; ++i) ASSERT_EQ(get16(b, 1024 + 2 + 2 * i), 104 + 18 * i) << i;
  EXPECT_EQ(get32(b, 1024 + 104), 0u);  // no child: a leaf
}

TEST_F(NtxFileTest, GoldenHeaderWithForDescendingAndTag) {
  NtxInfo info = name_index();
  info.key_size = 8;
  info.key_dec = 2;
  info.for_expr = "!DELETED()";
  info.tag_name = "NAMES";
  info.descending = true;
  std::unique_ptr<NtxIndex> ix;
  ASSERT_TRUE(create("/t/N2.NTX", info, &ix).ok());
  std::string b = read_all("/t/N2.NTX");
  EXPECT_EQ(get16(b, 0), 7);  // FOR condition present
  EXPECT_EQ(get16(b, 16), 2);
  EXPECT_EQ(get16(b, 18), 54);  // (1022 / 18) - 1 = 55, kept even
  EXPECT_EQ(get16(b, 20), 27);
  EXPECT_EQ(b[278], 0);
  EXPECT_EQ(b[280], 1);
  EXPECT_EQ(std::string(b.c_str() + 282), "!DELETED()");
  EXPECT_EQ(std::string(b.c_str() + 538), "NAMES");
  std::unique_ptr<NtxIndex> again;
  ASSERT_TRUE(open("/t/N2.NTX", &again).ok());
  EXPECT_EQ(again->info().for_expr, "!DELETED()");
  EXPECT_EQ(again->info().tag_name, "NAMES");
  EXPECT_TRUE(again->info().descending);
  EXPECT_EQ(again->info().key_dec, 2);
}

TEST_F(NtxFileTest, CreateRefusesWhatTheHeaderCannotHold) {
  NtxInfo bad[5] = {name_index(), name_index(), name_index(), name_index(), name_index()};
  bad[0].key_size = 0;
  bad[1].key_size = 257;
  bad[2].key_expr = "";
  bad[3].key_expr = std::string(256, 'X');
  bad[4].tag_name = "ELEVENCHARS";
  for (const NtxInfo& info : bad) {
    std::unique_ptr<NtxIndex> ix;
    EXPECT_EQ(create("/t/BAD.NTX", info, &ix).code(), Status::kInvalid) << info.key_expr;
  }
}

// Root BBB DDD over leaves [AAA] [CCC] [EEE FFF]; key size 3 and four keys
// a page (not what we would choose), the root's item slots shuffled.
std::string hand_built_ntx() {
  std::string b(5 * 1024, '\0');
  put16(b, 0, 6);
  put16(b, 2, 41);
  put32(b, 4, 1024);
  put16(b, 12, 11);
  put16(b, 14, 3);
  put16(b, 18, 4);
  put16(b, 20, 2);
  std::memcpy(b.data() + 22, "CODE", 4);
  struct Item {
    uint32_t child, recno;
    const char* key;
  };
  auto page = [&](size_t at, std::vector<Item> items, std::vector<uint16_t> slots) {
    put16(b, at, static_cast<uint16_t>(items.size() - 1));
    for (size_t i = 0; i < slots.size(); ++i) put16(b, at + 2 + 2 * i, slots[i]);
    for (size_t i = 0; i < items.size(); ++i) {
      put32(b, at + slots[i], items[i].child);
      put32(b, at + slots[i] + 4, items[i].recno);
      std::memcpy(b.data() + at + slots[i] + 8, items[i].key, 3);
    }
  };
  const std::vector<uint16_t> plain = {12, 23, 34, 45, 56};
  page(1024, {{2048, 2, "BBB"}, {3072, 4, "DDD"}, {4096, 0, "\0\0\0"}}, {56, 12, 34, 23, 45});
  page(2048, {{0, 1, "AAA"}, {0, 0, "\0\0\0"}}, plain);
  page(3072, {{0, 3, "CCC"}, {0, 0, "\0\0\0"}}, plain);
  page(4096, {{0, 5, "EEE"}, {0, 6, "FFF"}, {0, 0, "\0\0\0"}}, plain);
  return b;
}

TEST_F(NtxFileTest, ReadsAndUpdatesAHandBuiltFile) {
  write_all("/t/HAND.NTX", hand_built_ntx());
  std::unique_ptr<NtxIndex> ix;
  ASSERT_TRUE(open("/t/HAND.NTX", &ix).ok());
  EXPECT_EQ(ix->info().key_expr, "CODE");
  EXPECT_EQ(ix->version(), 41);
  std::vector<NtxEntry> all;
  ASSERT_TRUE(ix->entries(&all).ok());
  std::vector<NtxEntry> want = {{"AAA", 1}, {"BBB", 2}, {"CCC", 3}, {"DDD", 4}, {"EEE", 5}, {"FFF", 6}};
  EXPECT_EQ(all, want);
  NtxCursor c(ix.get());
  bool found = false;
  ASSERT_TRUE(c.seek("C", false, &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(c.recno(), 3u);
  std::vector<std::string> problems;
  ASSERT_TRUE(ix->check(6, &problems).ok());
  EXPECT_TRUE(problems.empty());
  ASSERT_TRUE(ix->check(5, &problems).ok());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("record 6 past the table end"), std::string::npos) << problems[0];
  // Its own page geometry is kept: merges and splits at four keys a page.
  ASSERT_TRUE(ix->remove("AAA", 1).ok());
  for (uint32_t r = 7; r < 40; ++r) ASSERT_TRUE(ix->insert(r % 2 ? "ABA" : "GGG", r).ok());
  ASSERT_TRUE(ix->remove("DDD", 4).ok());
  ASSERT_TRUE(ix->check(40, &problems).ok());
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_TRUE(ix->entries(&all).ok());
  EXPECT_EQ(all.size(), 37u);
  std::string b = read_all("/t/HAND.NTX");
  EXPECT_EQ(get16(b, 18), 4);
  EXPECT_GT(get16(b, 2), 41);  // every update advanced the counter
}

struct FreeListCase {
  const char* name;
  uint32_t second_link;   // the first free page's link to the next
  uint16_t first_count;   // keys the first free page claims to hold
  uint64_t size_after;    // file size once a split needed a page
  uint32_t free_after;    // the header's free list then
};

// Free pages another tool left: a sound list is used before the file
// grows; a list that does not look sound is dropped, never trusted.
TEST_F(NtxFileTest, ForeignFreeList) {
  const FreeListCase cases[] = {
      {"sound", 6144, 0, 7 * 1024, 6144},
      {"bad link", 1234567, 0, 7 * 1024, 0},
      {"page with keys", 6144, 2, 8 * 1024, 0},
  };
  for (const FreeListCase& fc : cases) {
    std::string b = hand_built_ntx();
    b.resize(7 * 1024, '\0');
    put32(b, 8, 5120);
    put16(b, 5120, fc.first_count);
    for (size_t at : {5120, 6144})
      for (uint16_t i = 0; i <= 4; ++i) put16(b, at + 2 + 2 * i, 12 + 11 * i);
    put32(b, 5120 + 12, fc.second_link);
    write_all("/t/FREE.NTX", b);
    std::unique_ptr<NtxIndex> ix;
    ASSERT_TRUE(open("/t/FREE.NTX", &ix).ok());
    // EEE FFF and three more split the rightmost leaf.
    for (uint32_t r = 7; r <= 9; ++r) ASSERT_TRUE(ix->insert(r == 7 ? "FFG" : r == 8 ? "FFH" : "FFI", r).ok());
    std::string after = read_all("/t/FREE.NTX");
    EXPECT_EQ(after.size(), fc.size_after) << fc.name;
    EXPECT_EQ(get32(after, 8), fc.free_after) << fc.name;
    std::vector<std::string> problems;
    ASSERT_TRUE(ix->check(9, &problems).ok());
    EXPECT_TRUE(problems.empty()) << fc.name << ": " << problems.front();
    std::vector<NtxEntry> all;
    ASSERT_TRUE(ix->entries(&all).ok());
    EXPECT_EQ(all.size(), 9u) << fc.name;
  }
}

// A valid index of 300 keys (root over several leaves) to damage.
std::string sample_ntx(Env* env) {
  std::unique_ptr<File> f;
  EXPECT_TRUE(env->open("/t/GOOD.NTX", kCreate, &f).ok());
  std::unique_ptr<NtxIndex> ix;
  EXPECT_TRUE(NtxIndex::create(std::move(f), name_index(), &ix).ok());
  std::vector<NtxEntry> e;
  for (uint32_t i = 1; i <= 300; ++i) e.push_back({"KEY" + std::to_string(1000 + i) + "   ", i});
  EXPECT_TRUE(ix->build(e).ok());
  ix.reset();
  std::unique_ptr<File> g;
  EXPECT_TRUE(env->open("/t/GOOD.NTX", kOpen, &g).ok());
  uint64_t n = 0;
  EXPECT_TRUE(g->size(&n).ok());
  std::string b(n, '\0');
  size_t got = 0;
  EXPECT_TRUE(g->read_at(0, b.data(), n, &got).ok());
  return b;
}

struct HeaderDamage {
  const char* name;
  void (*damage)(std::string& b);
  const char* message;
};

TEST_F(NtxFileTest, DamagedHeaderGivesClearError) {
  const std::string good = sample_ntx(env_.get());
  const HeaderDamage cases[] = {
      {"signature", [](std::string& b) { put16(b, 0, 0x4244); }, "signature"},
      {"root zero", [](std::string& b) { put32(b, 4, 0); }, "root page"},
      {"root unaligned", [](std::string& b) { put32(b, 4, 1500); }, "root page"},
      {"root past end", [](std::string& b) { put32(b, 4, 1024 * 900); }, "root page"},
      {"free page", [](std::string& b) { put32(b, 8, 77); }, "free page"},
      {"item size", [](std::string& b) { put16(b, 12, 5); }, "item size"},
      {"key size 0", [](std::string& b) { put16(b, 14, 0); }, "key size"},
      {"key size 300", [](std::string& b) { put16(b, 14, 300); }, "key size"},
      {"decimals", [](std::string& b) { put16(b, 16, 10); }, "decimals"},
      {"max items 1", [](std::string& b) { put16(b, 18, 1); }, "keys per page"},
      {"max items too many", [](std::string& b) { put16(b, 18, 60); }, "keys per page"},
      {"half page 0", [](std::string& b) { put16(b, 20, 0); }, "half page"},
      {"half page over max", [](std::string& b) { put16(b, 20, 51); }, "half page"},
      {"key expr empty", [](std::string& b) { b[22] = 0; }, "key expression"},
      {"key expr unterminated", [](std::string& b) { b.replace(22, 256, 256, 'X'); }, "key expression"},
      {"unique flag", [](std::string& b) { b[278] = 9; }, "unique flag"},
      {"descending flag", [](std::string& b) { b[280] = 2; }, "descending flag"},
      {"for expr", [](std::string& b) { b.replace(282, 256, 256, 'Y'); }, "FOR expression"},
      {"root page cut", [](std::string& b) { b.resize(b.size() - 100); }, "root page"},
      {"truncated", [](std::string& b) { b.resize(700); }, "shorter than its header"},
      {"empty file", [](std::string& b) { b.clear(); }, "shorter than its header"},
  };
  for (const HeaderDamage& hd : cases) {
    std::string b = good;
    hd.damage(b);
    write_all("/t/BAD.NTX", b);
    std::unique_ptr<NtxIndex> ix;
    Status s = open("/t/BAD.NTX", &ix);
    EXPECT_EQ(s.code(), Status::kCorrupt) << hd.name;
    EXPECT_NE(s.message().find("/t/BAD.NTX"), std::string::npos) << hd.name;
    EXPECT_NE(s.message().find(hd.message), std::string::npos) << hd.name << ": " << s.message();
  }
}

// The root page of the file being damaged and its i-th item.
uint32_t g_root = 0;
size_t root_item(const std::string& b, uint16_t i) { return g_root + get16(b, g_root + 2 + 2 * i); }

struct PageDamage {
  const char* name;
  void (*damage)(std::string& b);  // b: the whole file; the root is page 1024*k
  const char* problem;
};

TEST_F(NtxFileTest, DamagedPagesNeverCrash) {
  const std::string good = sample_ntx(env_.get());
  g_root = get32(good, 4);
  ASSERT_NE(get32(good, root_item(good, 0)), 0u) << "the root must be a branch page";
  const PageDamage cases[] = {
      {"count too big", [](std::string& b) { put16(b, g_root, 0xffff); }, "more than a page"},
      {"item offset", [](std::string& b) { put16(b, g_root + 2, 3); }, "item offset"},
      {"child unaligned", [](std::string& b) { put32(b, root_item(b, 0), 1030); }, "outside the file"},
      {"child past end", [](std::string& b) { put32(b, root_item(b, 1), 1 << 30); }, "outside the file"},
      {"child loops", [](std::string& b) { put32(b, root_item(b, 0), g_root); }, "linked more than once"},
      {"leaf item with a child",
       [](std::string& b) {
         uint32_t leaf = get32(b, root_item(b, 0));
         put32(b, leaf + get16(b, leaf + 4), 1024);
       },
       "mixes leaf and branch"},
      {"keys out of order", [](std::string& b) { b[root_item(b, 0) + 8] = 'Z'; }, "out of order"},
      {"record zero", [](std::string& b) { put32(b, root_item(b, 0) + 4, 0); }, "record 0"},
  };
  for (const PageDamage& pd : cases) {
    std::string b = good;
    pd.damage(b);
    write_all("/t/BADP.NTX", b);
    std::unique_ptr<NtxIndex> ix;
    ASSERT_TRUE(open("/t/BADP.NTX", &ix).ok()) << pd.name;
    std::vector<NtxEntry> all;
    Status s = ix->entries(&all);
    // A scan never takes a damaged page for fewer keys.
    EXPECT_EQ(s.code(), Status::kCorrupt) << pd.name << s.to_string();
    EXPECT_NE(s.message().find("/t/BADP.NTX"), std::string::npos) << pd.name;
    std::vector<std::string> problems;
    ASSERT_TRUE(ix->check(300, &problems).ok());
    ASSERT_FALSE(problems.empty()) << pd.name;
    std::string text;
    for (const auto& p : problems) text += p + "\n";
    EXPECT_NE(text.find(pd.problem), std::string::npos) << pd.name << ": " << text;
    // Updates on a damaged tree fail or succeed, but never crash.
    (void)ix->insert("KEY1150   ", 999);
    (void)ix->remove("KEY1001   ", 1);
    NtxCursor c(ix.get());
    bool found = false;
    // A cursor whose step failed forgets its place instead of stepping
    // from a half-walked path.
    for (int step = 0; step < 4; ++step) {
      (void)(step % 2 ? c.seek("KEY12", true, &found) : c.last());
      (void)c.prev();
      (void)c.next();
      (void)c.seek_entry("KEY1150   ", 150, &found);
      (void)c.next();
    }
  }
}

TEST_F(NtxFileTest, WriteBackHoldsChangesUntilFlush) {
  std::unique_ptr<NtxIndex> ix;
  ASSERT_TRUE(create("/t/WB.NTX", name_index(), &ix).ok());
  const std::string before = read_all("/t/WB.NTX");
  ASSERT_TRUE(ix->set_write_back(true).ok());
  for (uint32_t i = 1; i <= 200; ++i) ASSERT_TRUE(ix->insert("K" + std::to_string(100000 + i) + "   ", i).ok());
  EXPECT_EQ(read_all("/t/WB.NTX"), before);
  ASSERT_TRUE(ix->set_write_back(false).ok());  // turning it off writes everything
  std::string after = read_all("/t/WB.NTX");
  EXPECT_EQ(get16(after, 2), get16(before, 2) + 1);  // one update, one counter step
  std::unique_ptr<NtxIndex> other;
  ASSERT_TRUE(open("/t/WB.NTX", &other).ok());
  std::vector<NtxEntry> all;
  ASSERT_TRUE(other->entries(&all).ok());
  EXPECT_EQ(all.size(), 200u);
}

// A write that fails during a flush loses nothing: the pages and header
// stay pending and the next flush, once the fault is gone, writes them.
TEST_F(NtxFileTest, FailedFlushKeepsChangesForTheNext) {
  for (int nth = 1; nth <= 6; ++nth) {
    FaultEnv faults(env_.get());
    std::unique_ptr<File> f;
    ASSERT_TRUE(faults.open("/t/F.NTX", kCreate, &f).ok());
    std::unique_ptr<NtxIndex> ix;
    ASSERT_TRUE(NtxIndex::create(std::move(f), name_index(), &ix).ok());
    ASSERT_TRUE(ix->set_write_back(true).ok());
    std::vector<NtxEntry> want;
    for (uint32_t i = 1; i <= 400; ++i) {
      want.push_back({"K" + std::to_string(5000 - i) + "     ", i});
      ASSERT_TRUE(ix->insert(want.back().key, i).ok());
    }
    faults.fail_write(nth);
    EXPECT_EQ(ix->flush().code(), Status::kIoError) << nth;
    faults.heal();
    ASSERT_TRUE(ix->flush().ok()) << nth;
    std::unique_ptr<NtxIndex> again;
    ASSERT_TRUE(open("/t/F.NTX", &again).ok());
    std::vector<NtxEntry> got;
    ASSERT_TRUE(again->entries(&got).ok());
    std::sort(want.begin(), want.end(), [](const NtxEntry& a, const NtxEntry& b) { return a.key < b.key; });
    EXPECT_EQ(got, want) << nth;
    // A build cut short by the fault reports it and never crashes.
    faults.fail_write(1, true);
    EXPECT_EQ(ix->build(want).code(), Status::kIoError);
    faults.heal();
    ASSERT_TRUE(ix->build(want).ok());
    ASSERT_TRUE(ix->entries(&got).ok());
    EXPECT_EQ(got, want);
  }
}

// Two handles of one file, as two stations have: the reader's cached
// pages go when the writer's update counter moves.
TEST_F(NtxFileTest, RefreshSeesAnotherHandlesWrites) {
  std::unique_ptr<NtxIndex> writer, reader;
  ASSERT_TRUE(create("/t/SH.NTX", name_index(), &writer).ok());
  for (uint32_t i = 1; i <= 100; ++i) ASSERT_TRUE(writer->insert("A" + std::to_string(1000 + i) + "     ", i).ok());
  ASSERT_TRUE(open("/t/SH.NTX", &reader).ok());
  std::vector<NtxEntry> seen;
  ASSERT_TRUE(reader->entries(&seen).ok());
  ASSERT_EQ(seen.size(), 100u);
  bool changed = true;
  ASSERT_TRUE(reader->refresh_if_changed(&changed).ok());
  EXPECT_FALSE(changed);
  ASSERT_TRUE(writer->set_write_back(true).ok());
  for (uint32_t i = 101; i <= 400; ++i) ASSERT_TRUE(writer->insert("B" + std::to_string(1000 + i) + "     ", i).ok());
  ASSERT_TRUE(writer->remove("A1001     ", 1).ok());
  ASSERT_TRUE(writer->flush().ok());
  ASSERT_TRUE(reader->refresh_if_changed(&changed).ok());
  EXPECT_TRUE(changed);
  std::vector<NtxEntry> want;
  ASSERT_TRUE(writer->entries(&want).ok());
  ASSERT_TRUE(reader->entries(&seen).ok());
  EXPECT_EQ(seen, want);
  std::vector<std::string> problems;
  ASSERT_TRUE(reader->check(400, &problems).ok());
  EXPECT_TRUE(problems.empty());
  // A handle with unwritten changes must not drop them for a refresh.
  ASSERT_TRUE(writer->insert("C1000     ", 500).ok());
  EXPECT_EQ(writer->refresh_if_changed(&changed).code(), Status::kInvalid);
}

// Another process changes a real file: its writes reach this process at
// the next refresh, through the file's change mark and update counter.
TEST(NtxStations, RefreshSeesAnotherProcessesWrites) {
  TestDir dir;
  const std::string path = dir.path("P.NTX");
  Env* env = Env::posix();
  std::unique_ptr<File> f;
  ASSERT_TRUE(env->open(path, {true, false, true}, &f).ok());
  std::unique_ptr<NtxIndex> ix;
  ASSERT_TRUE(NtxIndex::create(std::move(f), name_index(), &ix).ok());
  for (uint32_t i = 1; i <= 50; ++i) ASSERT_TRUE(ix->insert("A" + std::to_string(1000 + i) + "     ", i).ok());
  std::vector<NtxEntry> before;
  ASSERT_TRUE(ix->entries(&before).ok());
  pid_t pid = ::fork();
  if (pid == 0) {
    std::unique_ptr<File> g;
    std::unique_ptr<NtxIndex> other;
    bool ok = env->open(path, {true, false, false}, &g).ok() && NtxIndex::open(std::move(g), &other).ok();
    for (uint32_t i = 51; ok && i <= 300; ++i) ok = other->insert("B" + std::to_string(1000 + i) + "     ", i).ok();
    ::_exit(ok && other->remove("A1001     ", 1).ok() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  bool changed = false;
  ASSERT_TRUE(ix->refresh_if_changed(&changed).ok());
  EXPECT_TRUE(changed);
  std::vector<NtxEntry> after;
  ASSERT_TRUE(ix->entries(&after).ok());
  EXPECT_EQ(after.size(), 299u);
  EXPECT_EQ(after.front(), (NtxEntry{"A1002     ", 2}));
  std::vector<std::string> problems;
  ASSERT_TRUE(ix->check(300, &problems).ok());
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace dbf
