// The reports program's check at start that the database folder carries
// the station's locks to the other stations, through a probe program whose
// folder keeps its locks on this machine: the warning before the menu and
// in the event log, and an unattended run ended before its command.
#include "tests/support/program_run.h"

namespace vd::test {
namespace {

const char* const kWarning = "Folderul bazei de date nu transmite blocarile catre alte statii !";
const char* const kLogged = "Blocarile nu ajung la alte statii: montat cifs cu optiunea nobrl";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class VdremtLocksTest : public ProgramRunTest {
 protected:
  VdremtLocksTest() { program_ = VDREMT_LOCKS_PROBE; }

  bool logged() {
    for (const LogRow& row : log_rows())
      if (row.text == kLogged) return true;
    return false;
  }
};

TEST_F(VdremtLocksTest, AFolderKeepingItsLocksHereIsSaidBeforeTheMenuAndLogged) {
  ASSERT_NO_FATAL_FAILURE(build());
  Outcome r = run("Snap Enter Snap Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_TRUE(has(screens[0], kWarning)) << screens[0];
  EXPECT_TRUE(has(screens[0], "(montat cifs cu optiunea nobrl)")) << screens[0];
  EXPECT_FALSE(has(screens[1], kWarning)) << screens[1];
  EXPECT_TRUE(has(screens[1], "Terminare")) << screens[1];
  EXPECT_TRUE(logged());
}

TEST_F(VdremtLocksTest, AnUnattendedRunEndsBeforeItsCommandWithCodeOne) {
  ASSERT_NO_FATAL_FAILURE(build());
  add_commands({{"TOK", "Bun", "MEMOWRIT('batch.txt', 'ok')"}});
  Outcome r = run("", "TOK");
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_TRUE(has(r.out, std::string("EROARE: ") + kWarning + " (montat cifs cu optiunea nobrl)")) << r.out;
  EXPECT_FALSE(exists("batch.txt"));
  EXPECT_TRUE(logged());
}

}  // namespace
}  // namespace vd::test
