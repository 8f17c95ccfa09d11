// The check at start that the database folder carries the station's locks
// to the other stations: the real program on a local folder passes it
// quietly; the probe program, whose folder keeps its locks on this machine,
// says so before the menu and in the event log, and run unattended ends
// before its work with code 1, naming the reason.
#include <algorithm>
#include <filesystem>

#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

const char* const kWarning = "Folderul bazei de date nu transmite blocarile catre alte statii !";
const char* const kLogged = "Blocarile nu ajung la alte statii: montat nfs cu optiunea nolock";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LocksProbeTest : public ProgramRunTest {
 protected:
  LocksProbeTest() { program_ = LOCKS_PROBE_PROGRAM; }
};

std::vector<std::string> texts(const std::vector<LogRow>& rows) {
  std::vector<std::string> out;
  for (const LogRow& r : rows) out.push_back(r.text);
  return out;
}

TEST_F(VdremiTest, ALocalFolderStartsWithoutTheLocksWarningAndLeavesNoScratchFile) {
  build();
  Outcome r = run("Snap Left Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(has(r.screens, kWarning)) << r.screens;
  EXPECT_TRUE(has(r.screens, "Cataloage")) << r.screens;
  for (const std::string& t : texts(log_rows())) EXPECT_FALSE(has(t, "Blocarile")) << t;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_FALSE(has(e.path().filename().string(), "LOCKTEST")) << e.path();
}

TEST_F(LocksProbeTest, AFolderKeepingItsLocksHereIsSaidBeforeTheMenuAndLogged) {
  build();
  Outcome r = run("Snap Enter Snap Left Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_TRUE(has(screens[0], "Atentie !")) << screens[0];
  EXPECT_TRUE(has(screens[0], kWarning)) << screens[0];
  EXPECT_TRUE(has(screens[0], "(montat nfs cu optiunea nolock)")) << screens[0];
  EXPECT_FALSE(has(screens[0], "Cataloage")) << "the warning comes before the menu";
  EXPECT_FALSE(has(screens[1], kWarning)) << screens[1];
  EXPECT_TRUE(has(screens[1], "Cataloage")) << screens[1];
  const std::vector<std::string> logged = texts(log_rows());
  EXPECT_EQ(std::count(logged.begin(), logged.end(), kLogged), 1) << ::testing::PrintToString(logged);
}

TEST_F(LocksProbeTest, AnUnattendedRunEndsBeforeItsWorkWithCodeOne) {
  build();
  add_commands({{"EXPT", "Export", "MEMOWRIT('batch.txt', 'ok')"}});
  Outcome r = run("", "EXPT");
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  const std::string refusal = std::string(kWarning) + " (montat nfs cu optiunea nolock)";
  EXPECT_TRUE(has(r.out, "\nEROARE: " + refusal + "\n")) << r.out;
  EXPECT_FALSE(exists("batch.txt"));
  const std::vector<LogRow> rows = log_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].text, kLogged);
  EXPECT_EQ(rows[2].oper, "!");
  EXPECT_EQ(rows[2].text, refusal.substr(0, rows[2].text.size()));
  EXPECT_GT(rows[2].text.size(), std::string(kWarning).size()) << "the reason is logged too";
}

}  // namespace
}  // namespace vd::test
