// Invoice lines saved from the lines window on a disk that fails: a line's
// add, edit and delete, each run once for each of its syncs failing in
// turn with EIO, for each write failing with ENOSPC (a full disk), and for
// each sync failing with every later one (a disk gone bad).  Every run
// tells the clerk, or ends the program naming the file and is rolled back
// at the next start; the invoice's lines are left as they were or as they
// were meant to be, and the lines' table agrees with its indexes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/issues/facr/facr_ops_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"

namespace vd::facrtest {
namespace {

TEST(FacrDiskTest, ALineSavedOnAFailingDiskIsToldAndLeavesTheLinesOldOrNew) {
  vdtest::Scratch scratch("/tmp/facr-disk-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  const std::string &root = scratch.root, &dir = scratch.dir;
  const std::string clean = root + "/clean/";
  std::filesystem::create_directories(clean);
  ASSERT_TRUE(build_issues_db(clean).ok());
  struct Op {
    const char* what;
    const char* command;
  };
  const Op ops[] = {
      {"a line's add", "add F00001 v A1 D1 000001 10"},
      {"a line's edit", "edit F00002 0 A1 8"},
      {"a line's delete", "delete F00002 0 v"},
  };
  const std::string begin = "begin " + dir;
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    const std::multiset<std::string> before = live_lines_of(clean);
    std::filesystem::remove_all(dir);
    std::filesystem::copy(clean, dir, std::filesystem::copy_options::recursive);
    {
      vdtest::CommandStation station(FACR_STATION);
      ASSERT_EQ(station(begin), "OK");
      const std::string answer = station(op.command);
      ASSERT_EQ(answer.rfind("OK", 0), 0u) << answer;
    }
    const std::multiset<std::string> after = live_lines_of(dir);
    ASSERT_NE(after, before) << "the save changes nothing";
    const auto failed = [&](const vdtest::FailedRun& r) {
      // The event log refusing its entry abandons the save, said so.
      if (r.answer.find("ABANDONATA") == std::string::npos) vdtest::expect_told_or_rolled_back(r, FACR_STATION, begin);
      const std::multiset<std::string> now = live_lines_of(dir);
      EXPECT_TRUE(now == before || now == after) << "neither as before the save nor as after it: " << r.answer;
      EXPECT_TRUE(vdtest::table_problems(dir, schema::facr()).empty())
          << ::testing::PrintToString(vdtest::table_problems(dir, schema::facr()));
    };
    const auto whole = [&](const vdtest::FailedRun& r) {
      EXPECT_EQ(r.answer.rfind("OK", 0), 0u) << r.answer;
      EXPECT_EQ(live_lines_of(dir), after);
    };
    vdtest::each_failing_call(FACR_STATION, clean, dir, begin, {}, op.command, failed, whole);
    vdtest::each_failing_call(FACR_STATION, clean, dir, begin, {}, op.command, failed, whole, {{"syncs", EIO}});
  }
}

}  // namespace
}  // namespace vd::facrtest
