// The posting run in a station of its own, killed (SIGKILL) at every change
// of the disk from the moment the buffer's replacement begins, then the
// next start: the buffer is the old one (entries typed by hand included) or
// the new one, whole and byte for byte; its indexes agree with it; nothing
// lies past its counted records, and an independent reader sees exactly
// its live records.
#include <signal.h>

#include "tests/documents/cexp/cexp_run_fixture.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/support/dbfread.h"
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
    ASSERT_TRUE(H_USEALIAS("cexp", Value(), "E", 0));
    ASSERT_TRUE(work_areas().table(catalog_entry("cexp"))->zap().ok());
    H_CLOSEALIAS("cexp");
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

}  // namespace
}  // namespace vd::test
