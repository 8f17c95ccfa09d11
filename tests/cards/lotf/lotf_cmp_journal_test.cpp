// The monthly average journals its records a block at a time: a block's
// entries follow each other like single ones, and a block whose write is
// cut short anywhere is left out whole while every earlier entry stays.
#include <gtest/gtest.h>

#include "framework/data/journal.h"
#include "platform/dbf/env/fault_env.h"

namespace vd {
namespace {

const jrn::Head kHead{"A ", "M", "05/03/24", "14:07:59"};

std::vector<jrn::Entry> read_back(dbf::Env* env, const std::string& path) {
  std::vector<jrn::Entry> entries;
  EXPECT_TRUE(jrn::read_entries(env, path, &entries).ok());
  return entries;
}

TEST(CmplJournalBlock, ABlocksEntriesReadBackInOrderAfterTheEarlierOnes) {
  std::unique_ptr<dbf::Env> env = dbf::new_mem_env();
  const std::string path = "/j/JURMARFA.JUR";
  ASSERT_TRUE(jrn::create_file(env.get(), path, kHead).ok());
  uint64_t at = jrn::kFirstEntry;
  ASSERT_TRUE(jrn::append_entry(env.get(), path, {"lotf", 1, 'E', " A"}, &at).ok());
  ASSERT_TRUE(jrn::append_entries(env.get(), path, {{"facr", 7, 'E', " BB"}, {"facr", 9, 'E', " CC"}}, &at).ok());
  ASSERT_TRUE(jrn::append_entry(env.get(), path, {"fac", 2, 'E', " D"}, &at).ok());
  EXPECT_EQ(at, jrn::kFirstEntry + 4 * jrn::kEntryHead + 2 + 3 + 3 + 2);
  const std::vector<jrn::Entry> e = read_back(env.get(), path);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1].alias + std::to_string(e[1].recno) + e[1].image, "facr7 BB");
  EXPECT_EQ(e[2].alias + std::to_string(e[2].recno) + e[2].image, "facr9 CC");
  EXPECT_EQ(e[3].alias, "fac");
}

TEST(CmplJournalBlock, ABlockCutShortIsLeftOutWhole) {
  for (int nth = 1; nth <= 2; ++nth) {
    SCOPED_TRACE(nth);
    std::unique_ptr<dbf::Env> env = dbf::new_mem_env();
    const std::string path = "/j/JURMARFA.JUR";
    ASSERT_TRUE(jrn::create_file(env.get(), path, kHead).ok());
    uint64_t at = jrn::kFirstEntry;
    ASSERT_TRUE(jrn::append_entry(env.get(), path, {"lotf", 1, 'E', " A"}, &at).ok());
    dbf::FaultEnv crash(env.get());
    crash.fail_write(nth, true);
    EXPECT_FALSE(jrn::append_entries(&crash, path, {{"facr", 7, 'E', " BB"}, {"facr", 9, 'E', " CC"}}, &at).ok());
    const std::vector<jrn::Entry> e = read_back(env.get(), path);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].alias, "lotf");
  }
}

}  // namespace
}  // namespace vd
