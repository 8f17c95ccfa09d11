// VDREMO's start: the second argument as the application code, and the
// variant switches its own versions answer to scripts.
#include "tests/vdremo/main/vdremo_fixture.h"

namespace vd::test {
namespace {

// What a "9_" command sees of the switches: X_VDREMO, X_FSIMPL(),
// X_FSIMPL("S"), X_DEPANARE, X_OPTLOC("$"), X_OPTLOC("R"), then the
// application code.
const char* const kSwitches =
    "MEMOWRIT('switches.txt', IIF(X_VDREMO(), 'D', 'N') + IIF(X_FSIMPL(), 'D', 'N') + "
    "IIF(X_FSIMPL('S'), 'D', 'N') + IIF(X_DEPANARE(), 'D', 'N') + IIF(X_OPTLOC('$'), 'D', 'N') + "
    "IIF(X_OPTLOC('R'), 'D', 'N') + H_APPLCODE)";

TEST_F(VdremoTest, TheSwitchesFollowTheParameters) {
  struct Case {
    const char* params;
    const char* keys;  // from the opening bar to "Terminare"
    const char* seen;
  };
  const std::vector<Case> cases = {
      {"", "Left Enter", "DNNNNDM"},
      {"LOTM_PU = \"NU\"\r\n", "Left Enter", "DNNNNDM"},
      {"SIMPLIFICAT = \"DA\"\r\n", "Right Enter", "DDNNNDM"},
      {"SIMPLIFICAT = \"DA\"\r\nLOTM_PU = \"DA\"\r\n", "Right Enter", "DDNNNDM"},
      {"SIMPLIFICAT = \"DA\"\r\nLOTM_PU = \"NU\"\r\n", "Right Enter", "DDDNNDM"},
      {"SIMPLIFICAT = \"DA\"\r\nSIMPLIFICAT_01 = \"NU\"\r\nLOTM_PU = \"NU\"\r\n", "Left Enter", "DNNNNDM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    build();
    add_vdremo_params(c.params);
    add_commands({{"9_S", "Comutatoare", kSwitches}});
    Outcome r = run(c.keys);
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_EQ(read_file(root_ + "/switches.txt"), c.seen);
  }
}

// One character names the application before the framework starts: "t"
// reads the applications record of the reports program, whose version
// is not this program's, and the start stops on it.  Anything longer is
// ignored, and "$" is only an application code: there is no
// troubleshooting mode.
TEST_F(VdremoTest, TheSecondArgumentIsTheApplicationCodeWhenItIsOneCharacter) {
  build();
  add_commands({{"9_S", "Comutatoare", kSwitches}});
  struct Case {
    const char* arg;
    int code;
    const char* seen;  // "" when the end commands do not run
  };
  const std::vector<Case> cases = {{"", 0, "DNNNNDM"}, {"tt", 0, "DNNNNDM"}, {"$$", 0, "DNNNNDM"},
                                   {"t", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    std::filesystem::remove(root_ + "/switches.txt");
    Outcome r = run("Snap Left Enter", c.arg);
    EXPECT_EQ(r.code, c.code) << r.err << r.out;
    EXPECT_EQ(read_file(root_ + "/switches.txt"), c.seen);
    if (c.code == 0) {
      EXPECT_TRUE(shows(r.screens, "│Cataloage│Intrari│")) << r.screens;
    }
  }
  Outcome t = run("Enter", "t");
  EXPECT_TRUE(shows(t.out, "EROARE: Programul: V 8.E0.4, iar baza de date: ")) << t.out;
  EXPECT_FALSE(shows(t.out, "baza de date: V 8.E0.4")) << t.out;
}

// The run's start entry in the event log carries the program's name.
TEST_F(VdremoTest, TheStartEntryNamesTheProgram) {
  build();
  ASSERT_EQ(run("Left Enter").code, 0);
  std::vector<LogRow> rows = log_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].oper + rows[1].oper, "<>");
  EXPECT_EQ(rows[0].text, "VDREMO");
}

// A roll-back of an interrupted update at the start completes its
// event-log entry, as in the goods program.
TEST_F(VdremoTest, ARecoveryAtTheStartCompletesItsLogEntry) {
  vdinit::Options o;
  o.pending_journal = true;
  build(o);
  Outcome r = run("Snap Enter Left Enter");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(shows(r.screens, "Incident in ultima operatie de actualizare !")) << r.screens;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
  std::vector<LogRow> rows = log_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].oper + rows[1].oper + rows[2].oper, "<O>");
  EXPECT_EQ(rows[1].phase, ">") << "the recovery's entry is completed";
}

}  // namespace
}  // namespace vd::test
