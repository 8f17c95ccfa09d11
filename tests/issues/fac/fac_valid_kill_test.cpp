// A station killed with SIGKILL in the middle of an invoice's validation
// leaves its journal behind; the next start rolls it back and the
// headers, the lines and the lots are byte for byte as before the
// validation began.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include "framework/data/journal_recovery.h"
#include "tests/issues/fac/fac_valid_station_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"

namespace vd::facvalidstation {
namespace {

// The script line that calls STATION_PAUSE: the station puts what it has written so far on disk,
// answers "PAUSED <pid>" and waits to be killed.
const char* const kPause = "    # STATION_PAUSE()\r\n";

// One place in the validation where the station stops, given as the text for each of the script's
// three hooks, plus whether the lot file should already differ on disk.
struct KillPoint {
  const char* name;
  std::string at_start, in_line, at_end;
  bool lots_written;  // a lot was already rewritten on disk
};

std::vector<KillPoint> kill_points() {
  // The pause is nested under a test of XF_1, which the line section counts up, so it fires on the
  // invoice's second line rather than the first.
  const std::string second_line = std::string("    #DACA XF_1 == 2\r\n    ") + kPause;
  return {{"before any line", kPause, "", "", false},
          {"after the first line's lot was written", "", second_line, "", true},
          {"after every line, before the header is written back", "", "", kPause, true}};
}

// Where two files' bytes part: "" when they do not.
std::string difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // For example, "abc" against "abd" gives sizes 3/3 with the first difference at byte 2, followed
  // by up to 16 bytes of each from there.
  return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at byte " +
         std::to_string(i) + ": \"" + a.substr(i, 16) + "\" / \"" + b.substr(i, 16) + "\"";
}

class FacValidKillTest : public vdtest::ScratchRootTest {
 protected:
  FacValidKillTest() : ScratchRootTest("/tmp/facvalid-kill-XXXXXX") {}

  std::vector<std::string> files(const std::string& dir) {
    // The order is fixed: index 2 is LOTM for the lots_written check, and the names array further
    // down follows the same order.
    return {bytes_of(dir + "FAC.DBF"), bytes_of(dir + "FACR.DBF"), bytes_of(dir + "LOTM.DBF")};
  }
};

TEST_F(FacValidKillTest, AStationKilledDuringAValidationIsRolledBackAtTheNextStart) {
  int n = 0;
  for (const KillPoint& k : kill_points()) {
    SCOPED_TRACE(k.name);
    // Each kill point gets its own directory (data1, data2, data3), so a journal left by one case
    // cannot reach the next.
    const std::string dir = root_ + "/data" + std::to_string(++n) + "/";
    // Two lots of 10 and one invoice taking 4 and 3 give two lines, which the second kill point
    // needs in order to stop between them.
    ASSERT_TRUE(build_database(dir, {{"ALIM001", 10}, {"ALIM002", 10}}, script(k.at_start, k.in_line, k.at_end),
                               {{"000001", {{"ALIM001", 4}, {"ALIM002", 3}}}}));
    const std::vector<std::string> before = files(dir);

    vdtest::ChildProcess station(FAC_VALID_STATION);
    ASSERT_TRUE(station.started());
    station.say("begin " + dir);
    ASSERT_EQ(station.read_line().value_or("died"), "OK");
    station.say("validate 000001 V F");
    const std::string paused = station.read_line().value_or("(nothing)");
    // The answer must begin with "PAUSED ", and substr(7) skips those seven characters to reach
    // the pid.
    ASSERT_EQ(paused.rfind("PAUSED ", 0), 0u) << paused;
    ASSERT_EQ(::kill(std::stoi(paused.substr(7)), SIGKILL), 0);
    ASSERT_TRUE(WIFSIGNALED(station.finish()));

    ASSERT_TRUE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
    if (k.lots_written) {
      // Proves this kill point left a partial write on disk, so the restore has something to undo.
      EXPECT_NE(bytes_of(dir + "LOTM.DBF"), before[2]);
    }

    {
      // The scope makes sure this station object is destroyed before the files are compared.
      vdtest::CommandStation next(FAC_VALID_STATION);
      ASSERT_EQ(next("begin " + dir), "OK");
      EXPECT_EQ(next("recover"), "OK " + std::to_string(static_cast<int>(RecoveryOutcome::kRestored)));
    }
    // A completed roll-back removes the journal.
    EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
    const std::vector<std::string> after = files(dir);
    const char* const names[] = {"fac", "facr", "lotm"};
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(difference(before[i], after[i]), "") << names[i];
  }
}

}  // namespace
}  // namespace vd::facvalidstation
