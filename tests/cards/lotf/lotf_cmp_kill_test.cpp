// A station killed in the middle of the monthly average, after some issue
// lines and cards were already rewritten on disk, leaves its journal; the
// next start rolls it back and the documents, their lines and the cards
// are byte for byte as before the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/data/journal_recovery.h"
#include "tests/cards/lotf/lotf_cmp_fixture.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"

namespace vd::cmptest {
namespace {

using vdtest::bytes_of;

class CmplKillTest : public vdtest::ScratchRootTest {
 protected:
  CmplKillTest() : ScratchRootTest("/tmp/vdcmpl-kill-XXXXXX") {}
};

struct KillPoint {
  const char* name;
  const char* run;  // the station's command
  bool lines_written;
};

TEST_F(CmplKillTest, AStationKilledDuringTheAverageIsRolledBackAtTheNextStart) {
  const KillPoint points[] = {{"among the cards", "run 1 3", false}, {"among the issue lines", "run 2 3", true}};
  const char* const files[] = {"FAC.DBF", "FACR.DBF", "LOTF.DBF"};
  int n = 0;
  for (const KillPoint& k : points) {
    SCOPED_TRACE(k.name);
    const std::string dir = root_ + "/data" + std::to_string(++n) + "/";
    (void)dbf::WorkAreas::of(reftest::rt());
    ASSERT_TRUE(build_database(dir).ok());
    ASSERT_TRUE(add_cards(dir, month_cards(), month_docs(), loose_lines(), {"L00009"}).ok());
    std::vector<std::string> before;
    for (const char* f : files) before.push_back(bytes_of(dir + f));

    vdtest::ChildProcess station(LOTF_CMP_STATION);
    ASSERT_TRUE(station.started());
    station.say("begin " + dir);
    ASSERT_EQ(station.read_line().value_or("died"), "OK");
    station.say(k.run);
    const std::string paused = station.read_line().value_or("(nothing)");
    ASSERT_EQ(paused.rfind("PAUSED ", 0), 0u) << paused;
    ASSERT_EQ(::kill(std::stoi(paused.substr(7)), SIGKILL), 0);
    ASSERT_TRUE(WIFSIGNALED(station.finish()));

    ASSERT_TRUE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
    EXPECT_NE(bytes_of(dir + "LOTF.DBF"), before[2]) << "the cards were not rewritten before the kill";
    EXPECT_EQ(bytes_of(dir + "FACR.DBF") != before[1], k.lines_written);

    {
      vdtest::CommandStation next(LOTF_CMP_STATION);
      ASSERT_EQ(next("begin " + dir), "OK");
      EXPECT_EQ(next("recover"), "OK " + std::to_string(static_cast<int>(RecoveryOutcome::kRestored)));
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
    for (size_t i = 0; i < std::size(files); ++i) EXPECT_TRUE(bytes_of(dir + files[i]) == before[i]) << files[i];
  }
}

}  // namespace
}  // namespace vd::cmptest
