// The posting run in a station of its own, killed (SIGKILL) at every change
// of the disk from the moment the buffer's replacement begins, then the
// next start: the buffer is the old one (entries typed by hand included) or
// the new one, whole and byte for byte; its indexes agree with it; nothing
// lies past its counted records, and an independent reader sees exactly
// its live records.
#include <signal.h>

#include "framework/data/journal_gate.h"
#include "tests/documents/cexp/cexp_run_fixture.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/support/dbfread.h"
#include "tests/support/failing_disk.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::test {
namespace {

class CexpRunKill : public CexpRunTest {
 protected:
  // A copy of the database in a folder of its own.
  std::string copy(const std::string& name) {
    const std::string to = copies_.path() + name + "/";
    std::filesystem::copy(dir_.path(), to, std::filesystem::copy_options::recursive);
    return to;
  }

  // The station's answer, or "(killed)".
  static std::string station(const std::vector<std::string>& args, int* status) {
    vdtest::ChildProcess p(CEXP_RUN_STATION, args);
    const std::string line = p.read_line().value_or("(killed)");
    *status = p.finish();
    return line;
  }

  // What is wrong with the buffer's indexes; empty when they agree.
  static std::vector<std::string> index_problems(const std::string& dir) {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir + schema::cexp().file, {false, true}, &t);
    for (const auto& i : schema::cexp().indexes)
      if (s.ok()) s = t->attach_index(dir + i.file);
    if (!s.ok()) return {s.to_string()};
    return dbf::check(*t);
  }

  ScratchDir copies_;
};

TEST_F(CexpRunKill, AStationKilledAnywhereInTheReplacementLeavesTheOldBufferOrTheNewOne) {
  struct Case {
    const char* what;
    int old_entries, new_lines;
  } cases[] = {
      {"more entries than before: places taken and records appended", 2, 4},
      {"fewer entries than before: places taken and records deleted", 5, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(H_USEALIAS("cexp", Value(), "E", 0));
      ASSERT_TRUE(work_areas().table(catalog_entry("cexp"))->zap().ok());
      H_CLOSEALIAS("cexp");
    }
    // An entry typed by hand, and one whose value was never set (blanks).
    std::vector<Row> old{entry("000091", "607", "371", 5, 1),
                         {{"NRJUR", Value("MVF  ")}, {"NRDOC", Value("000092")}, {"CONTDB", Value("4111")}}};
    for (int i = 3; i <= c.old_entries; ++i) old.push_back(entry(("00009" + std::to_string(i)).c_str(), "607", "371", i, 0));
    add("cexp", old);
    const std::string lines = std::to_string(c.new_lines);
    const TableBytes before = table_bytes(dir_.path() + "CEXP.DBF");
    ++n;

    int status = 0;
    const std::string done_dir = copy("done" + std::to_string(n));
    const std::string done = station({"run", done_dir, lines, "0"}, &status);
    ASSERT_EQ(done.rfind("DONE ", 0), 0u) << done;
    const int changes = std::stoi(done.substr(5));
    EXPECT_GT(changes, 20) << "the replacement changes the disk at every step";
    const TableBytes after = table_bytes(done_dir + "CEXP.DBF");
    ASSERT_EQ(live_records(after).size(), size_t(c.new_lines));

    for (int k = 1; k <= changes; ++k) {
      SCOPED_TRACE("killed at change " + std::to_string(k));
      const std::string dir = copy("k" + std::to_string(n) + "_" + std::to_string(k));
      EXPECT_EQ(station({"run", dir, lines, std::to_string(k)}, &status), "(killed)");
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      EXPECT_EQ(station({"recover", dir}, &status), "ROLLED .T.");
      EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
      const TableBytes now = table_bytes(dir + "CEXP.DBF");
      const std::vector<std::string> live = live_records(now);
      if (live != live_records(after)) {
        EXPECT_EQ(compare_rolled_back(before, now), "");
      }
      EXPECT_EQ(now.tail, "\x1a");
      EXPECT_EQ(index_problems(dir), std::vector<std::string>{});
      EXPECT_EQ(vdtest::dbfread_live_records(dir + "CEXP.DBF", dir), live);
      if (HasFailure()) return;  // the first death that goes wrong tells the story
    }
  }
}

// The same replacement on a disk that fails: each sync of it in turn fails
// with EIO, then each write with ENOSPC (a full disk), the call returning.
// The run says so and ends as no success; after the next start the buffer
// is the old one or the new one, with its indexes agreeing.
TEST_F(CexpRunKill, AReplacementOnAFailingDiskSaysSoAndLeavesTheOldBufferOrTheNewOne) {
  add("cexp", {entry("000091", "607", "371", 5, 1), entry("000093", "607", "371", 3, 0)});
  const std::string lines = "3";
  const std::vector<std::string> before = live_records(table_bytes(dir_.path() + "CEXP.DBF"));
  int status = 0;
  const std::string done_dir = copy("sound");
  const std::string done = station({"fail", done_dir, lines, "sync", "0", "0"}, &status);
  ASSERT_EQ(done.rfind("DONE ", 0), 0u) << done;
  int syncs = 0, writes = 0;
  ASSERT_EQ(std::sscanf(done.c_str(), "DONE %d %d", &syncs, &writes), 2) << done;
  const std::vector<std::string> after = live_records(table_bytes(done_dir + "CEXP.DBF"));
  ASSERT_NE(after, before);
  struct Fault {
    const char* kind;
    int calls, error;
  } faults[] = {{"sync", syncs, EIO}, {"write", writes, ENOSPC}};
  for (const Fault& f : faults) {
    ASSERT_GT(f.calls, 0) << f.kind;
    for (int n = 1; n <= f.calls; n += vdtest::kFailingCallStride) {
      SCOPED_TRACE(std::string(f.kind) + " " + std::to_string(n));
      const std::string dir = copy(std::string(f.kind) + std::to_string(n));
      const std::string answer =
          station({"fail", dir, lines, f.kind, std::to_string(n), std::to_string(f.error)}, &status);
      const bool fatal = answer.rfind("END ", 0) == 0;
      EXPECT_TRUE(fatal || answer.rfind("STOPPED ", 0) == 0) << "a failing disk reported as success: " << answer;
      EXPECT_NE(status, 0) << answer;
      EXPECT_NE(answer.find(fatal ? "Eroare DOS" : "Eroare de disc"), std::string::npos)
          << "a failing disk not told: " << answer;
      const std::string rolled = station({"recover", dir}, &status);
      EXPECT_EQ(rolled, "ROLLED .T.");
      EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
      const std::vector<std::string> live = live_records(table_bytes(dir + "CEXP.DBF"));
      EXPECT_TRUE(live == before || live == after) << ::testing::PrintToString(live);
      EXPECT_EQ(index_problems(dir), std::vector<std::string>{});
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace vd::test
