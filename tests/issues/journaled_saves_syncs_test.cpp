// What a journaled save of one record costs the disk, each run by another
// program on its own copy of a database: the journal's creation, its block
// of images, then the files the save wrote and the event log.  The tables
// the program holds open but did not write cost nothing: an update's end
// commits every open table, and one synced for nothing would make a line's
// save cost a hundred syncs on a file server.  The figures printed are the
// ones the README gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "tests/goods/catalog/nomm_fixture.h"
#include "tests/issues/facr/facr_ops_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"

namespace vd {
namespace {

int synced(vdtest::CommandStation& station) {
  const std::string count = station("disk count 0 0");
  return count.rfind("OK ", 0) == 0 ? std::stoi(count.substr(3)) : -1;
}

struct Save {
  const char* what;
  std::string station;
  std::function<dbf::Status(const std::string&)> build;
  std::string command;
  int most;  // the syncs the save may cost
};

TEST(JournaledSavesSyncs, ASaveOfOneRecordCostsOneUpdatesSyncs) {
  vdtest::Scratch scratch("/tmp/save-syncs-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  (void)dbf::WorkAreas::of(reftest::rt());
  const Save saves[] = {
      {"an invoice line's add", FACR_STATION, facrtest::build_issues_db, "add F00001 v A1 D1 000001 10", 24},
      {"an invoice line's edit", FACR_STATION, facrtest::build_issues_db, "edit F00002 0 A1 8", 12},
      {"an invoice line's delete", FACR_STATION, facrtest::build_issues_db, "delete F00002 0 v", 12},
      {"an article's edit", NOMM_STATION, nommtest::build_goods_db, "edit A1 Enter Ctrl-Y \"Statia doi\" Ctrl-W Enter",
       12},
  };
  for (const Save& s : saves) {
    SCOPED_TRACE(s.what);
    std::filesystem::remove_all(scratch.dir);
    std::filesystem::create_directories(scratch.dir);
    ASSERT_TRUE(s.build(scratch.dir).ok());
    vdtest::CommandStation station(s.station);
    ASSERT_EQ(station("disk sync 0 0"), "OK");
    ASSERT_EQ(station("begin " + scratch.dir), "OK");
    const int before = synced(station);
    const std::string answer = station(s.command);
    ASSERT_EQ(answer.rfind("OK", 0), 0u) << answer;
    const int cost = synced(station) - before;
    std::cout << s.what << ": " << cost << " syncs\n";
    EXPECT_GT(cost, 0);
    EXPECT_LE(cost, s.most);
  }
}

}  // namespace
}  // namespace vd
