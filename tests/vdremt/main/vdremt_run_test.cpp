// The real vdremt program on a throw-away demo database: unattended general
// commands and their exit codes, the "$" mode, the start-up commands, a
// missing event log, the main menu on the virtual console and the status
// line after an action that chose another period.
#include "framework/commands/htools_dates.h"
#include "framework/data/journal.h"
#include "vdremt/periods/periods.h"
#include "tests/vdremt/vdremt_fixture.h"

namespace vd::test {
namespace {

bool shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// The period file L_ with three months, the middle one the working month.
const schema::TableLayout& periods_layout() {
  static const schema::TableLayout l{"l_", "L_", "Perioade",
                                     {{"SL_00", 'C', 7, 0}, {"SL_01", 'C', 20, 0}, {"SL_08", 'D', 8, 0},
                                      {"SL_081", 'D', 8, 0}, {"SL_30", 'C', 7, 0}, {"SL_60", 'C', 7, 0},
                                      {"NB_UPD", 'N', 3, 0}},
                                     {},
                                     ""};
  return l;
}

class VdremtTest : public VdremtRunTest {
 protected:
  static constexpr int kYear = 2025, kMonth = 3;

  // The demo without its reports-program user files, with a period file of
  // the test's own: the menus show only what a test installs.
  void build_with_periods() {
    vdinit::Options o;
    o.working_month = xb::Date::from_ymd(kYear, kMonth, 1);
    o.omit = {"l_", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "p_", "p1", "n_", "n1", "n2", "e3", "e3d", "e3p"};
    ASSERT_NO_FATAL_FAILURE(build(o));
    std::vector<vdinit::Record> rows;
    const char* names[] = {"Februarie 2025", "Martie 2025", "Aprilie 2025"};
    for (int m = kMonth - 1; m <= kMonth + 1; ++m) {
      char code[8];
      std::snprintf(code, sizeof code, "%04d.%02d", kYear, m);
      rows.push_back({{"SL_00", xb::Value(code)}, {"SL_01", xb::Value(names[m - kMonth + 1])},
                      {"SL_08", xb::Value(xb::Date::from_ymd(kYear, m, 1))},
                      {"SL_081", xb::Value(xb::Date::from_ymd(kYear, m, 28))},
                      {"SL_30", xb::Value("2025.T1")}, {"SL_60", xb::Value("2025.S1")}});
    }
    ASSERT_TRUE(dbf::Table::create(dir_ + "L_", periods_layout().fields).ok());
    ASSERT_TRUE(vdinit::add_records(dir_, periods_layout(), rows).ok());
    ASSERT_TRUE(vdinit::add_catalogue_entry(dir_, periods_layout()).ok());
  }
};

// A general command given as the second argument runs without a menu; the
// exit code tells whether it ended normally.
TEST_F(VdremtTest, UnattendedGeneralCommandsEndWithTheirExitCode) {
  ASSERT_NO_FATAL_FAILURE(build());
  add_commands({{"TOK", "Bun", "MEMOWRIT('batch.txt', 'ok ' + H_APPLCODE + ' ' + IIF(APELBAT, 'T', 'F'))"},
                {"TSTOP", "Abandon", "ABANDON(NIL, 'A')"}});
  struct Case {
    const char* arg;
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"TOK", 0, ""},
      {"TSTOP", 1, "Comanda generala TSTOP nu s-a terminat normal"},
      {"NUEXISTA", 1, "NUEXISTA - comanda generala inexistenta sau inchisa !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    std::filesystem::remove(root_ + "/batch.txt");
    Outcome r = run("", c.arg);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    EXPECT_TRUE(shows(r.out, "vDREMT V 4.E0.4 inceput : ")) << r.out;
    EXPECT_TRUE(shows(r.out, "vDREMT V 4.E0.4 sfirsit : ")) << r.out;
    if (*c.said) {
      EXPECT_TRUE(shows(r.out, c.said)) << r.out;
    }
    EXPECT_FALSE(shows(r.screens, "Rapoarte contabile si declaratii"));
  }
  Outcome ok = run("", "TOK");
  EXPECT_EQ(file("batch.txt"), "ok t T");
}

// "$" is the troubleshooting mode, never a command: the menu comes up.
TEST_F(VdremtTest, DollarStartsTheMenuNeverACommand) {
  ASSERT_NO_FATAL_FAILURE(build());
  add_commands({{"$", "Dolar", "MEMOWRIT('batch.txt', 'ran')"}});
  Outcome r = run("Snap Esc Wait 0.5 Enter", "$");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_FALSE(exists("batch.txt"));
  EXPECT_TRUE(shows(r.screens, "vDREMA - Rapoarte contabile si declaratii")) << r.screens;
}

// The "1_" commands declare statement by statement: a statement that does
// not compile is left out and named on the console and in the event log;
// the others (one continued over two lines) still run, then INITIALIZARI.
TEST_F(VdremtTest, StartUpCommandsSkipAndNameABrokenStatement) {
  ASSERT_NO_FATAL_FAILURE(build());
  add_commands({{"1_A", "Start",
                 "#DECLARATII\n"
                 "// comentariu\n"
                 "T_A := 1 +;\n"
                 "2\n"
                 "T_B := (3 +\n"
                 "\n"
                 "T_C := 'c'\n"
                 "#SFIRSIT_DECLARATII\n"
                 "#INITIALIZARI\n"
                 "T_C := T_C + 'i'\n"},
                {"TCHK", "Verificare",
                 "MEMOWRIT('batch.txt', STR(T_A, 1) + T_C + TYPE('T_B') + STR(X_1, 1))"}});
  Outcome r = run("", "TCHK");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(file("batch.txt"), "3ciU0");
  EXPECT_TRUE(shows(r.out, "Declaratie eronata, ignorata: T_B := (3 +")) << r.out;
  bool logged = false;
  for (const LogRow& row : log_rows()) logged = logged || shows(row.text, "T_B := (3 +");
  EXPECT_TRUE(logged);
}

TEST_F(VdremtTest, StartStopsWithoutEventLogOrCurrentPeriod) {
  vdinit::Options o;
  o.omit = {"hlog"};
  ASSERT_NO_FATAL_FAILURE(build(o));
  Outcome r = run("", "TOK");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(shows(r.out, "Fisierul lista de evenimente nedefinita !")) << r.out;

  ASSERT_NO_FATAL_FAILURE(build_with_periods());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + "TSTA.DBF", {true, false}, &t).ok());
  ASSERT_TRUE(t->go_to(1).ok());
  ASSERT_TRUE(t->put("DATA", xb::Value(xb::Date::from_ymd(2024, 1, 1))).ok());
  ASSERT_TRUE(t->close().ok());
  r = run("", "TOK");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(shows(r.out, "Perioada curenta lipseste din Perioade !")) << r.out;
}

// The main menu of the demo with the period file: the kinds installed and
// nothing of those that are not, the demo's utilities; the status line
// names the period.
TEST_F(VdremtTest, MainMenuShowsTheInstalledKinds) {
  ASSERT_NO_FATAL_FAILURE(build_with_periods());
  Outcome r = run("Snap Right Right Right Right Snap Right Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_TRUE(shows(screens[0], "│Init.│Fise│Utilitare│Cataloage│Configurare│Terminare ")) << screens[0];
  EXPECT_TRUE(shows(screens[0], "│ Perioade ")) << screens[0];
  EXPECT_TRUE(shows(screens[0], "DEMO COMERT / Martie 2025")) << screens[0];
  EXPECT_FALSE(shows(screens[0], "Sit.TVA"));
  EXPECT_TRUE(shows(screens[1], "│ Parametri ")) << screens[1];
  EXPECT_TRUE(shows(screens[1], "│ Dictionar ")) << screens[1];
}

// On the demo's own period file the status line names the working month
// as the goods programs name it ("DEMO COMERT / martie 2025" there too).
TEST_F(VdremtTest, TheDemosPeriodIsNamedAsTheGoodsProgramsNameTheMonth) {
  vdinit::Options o;
  o.working_month = xb::Date::from_ymd(kYear, kMonth, 1);
  ASSERT_NO_FATAL_FAILURE(build(o));
  Outcome r = run("Snap Left Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 1u) << r.screens;
  EXPECT_TRUE(shows(screens[0], "DEMO COMERT / " + X_LUNAAN(o.working_month))) << screens[0];
  EXPECT_TRUE(shows(screens[0], "DEMO COMERT / martie 2025")) << screens[0];
}

// A kind appears when its table is catalogued and not otherwise: the
// purchase journal without the sales one, "Configurare" ending with
// "Parametri" until the journal columns are installed.
TEST_F(VdremtTest, KindsNotCataloguedLeaveTheMenus) {
  ASSERT_NO_FATAL_FAILURE(build_with_periods());
  auto add_table = [&](const char* alias, const char* file, const char* user) {
    const schema::TableLayout l{alias, file, user, {{"COD", 'C', 5, 0}, {"NB_UPD", 'N', 3, 0}}, {}, ""};
    ASSERT_TRUE(dbf::Table::create(dir_ + file, l.fields).ok());
    ASSERT_TRUE(vdinit::add_catalogue_entry(dir_, l).ok());
  };
  ASSERT_NO_FATAL_FAILURE(add_table("t1", "T1", "Jurnal cumparari"));
  // Init. > Sit.TVA > Fise > Utilitare > Cataloage > Configurare, then Terminare.
  const std::string keys = "Right Snap Right Right Right Right Snap Right Enter";
  Outcome r = run(keys);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_TRUE(shows(screens[0], "│Init.│Sit.TVA│Fise│Utilitare│Cataloage│Configurare│Terminare ")) << screens[0];
  EXPECT_TRUE(shows(screens[0], "│ Jurnal cumparari ")) << screens[0];
  for (const char* absent : {"Jurnal vanzari", "Arhiva", "│ ──"}) EXPECT_FALSE(shows(screens[0], absent)) << absent;
  EXPECT_TRUE(shows(screens[1], "│ Parametri ")) << screens[1];
  EXPECT_FALSE(shows(screens[1], "Coloane jurnale TVA")) << screens[1];

  ASSERT_NO_FATAL_FAILURE(add_table("p_", "P_", "Coloane jurnale TVA"));
  r = run(keys);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_TRUE(shows(screens[1], "│ Parametri ")) << screens[1];
  EXPECT_TRUE(shows(screens[1], "│ Coloane jurnale TVA ")) << screens[1];
  EXPECT_LT(screens[1].find("Parametri"), screens[1].find("Coloane jurnale TVA"));
}

// A utility that moves to another period leaves the permanent one on the
// status line once it is over.
TEST_F(VdremtTest, StatusLineShowsThePermanentPeriodAfterAnAction) {
  ASSERT_NO_FATAL_FAILURE(build_with_periods());
  add_commands({{"UPER", "Alta perioada",
                 "NUMEPERIOADA := 'Aprilie 2025'\nPERIOADA := '2025.04'\nPERIOADATEMP := .T.\n"
                 "NUMEPERTEMP := 'temp.'\nX_INFGEN()\nMEMOWRIT('batch.txt', PERIOADA)"}});
  // Utilitare is the third pad; its only item asks " Da "/" Nu " (" Nu " first).
  Outcome r = run("Right Right Enter Wait 0.5 Left Enter Wait 0.5 Snap Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(file("batch.txt"), "2025.04");
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 1u) << r.screens;
  EXPECT_TRUE(shows(screens[0], "DEMO COMERT / Martie 2025")) << screens[0];
  EXPECT_FALSE(shows(screens[0], "temp.")) << screens[0];
}

// A period initialisation a dead station left half done: the state's
// date already on April, its journal still there.  The next start offers
// the roll-back before it reads the period: " DA " brings March back and
// erases the journal, " NU " leaves both (and every later initialisation
// refused until a start rolls it back).
TEST_F(VdremtTest, TheStartOffersToRollBackAPeriodMoveADeadStationLeftHalfDone) {
  struct Case {
    const char* keys;
    const char* period;
    int month;
    bool journal_stays;
  };
  const Case cases[] = {
      {"Snap Enter Wait 1 Snap Left Enter", "DEMO COMERT / Martie 2025", 3, false},
      {"Snap Right Enter Wait 1 Snap Left Enter", "DEMO COMERT / Aprilie 2025", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_NO_FATAL_FAILURE(build_with_periods());
    const std::string journal = dir_ + "JURNAL/" + vdremt::kPeriodJournal + ".JUR";
    {
      std::unique_ptr<dbf::Table> stat;
      ASSERT_TRUE(dbf::Table::open(dir_ + "TSTA", {true, false}, &stat).ok());
      ASSERT_TRUE(stat->go_to(1).ok());
      std::string image;
      ASSERT_TRUE(jrn::build_image(*stat, &image).ok());
      uint64_t at = jrn::kFirstEntry;
      ASSERT_TRUE(jrn::create_file(dbf::Env::posix(), journal, {"07             ", "T", "16/12/26", "10:00"}).ok());
      ASSERT_TRUE(jrn::append_entry(dbf::Env::posix(), journal, {"stat", 1, 'R', image}, &at).ok());
      ASSERT_TRUE(stat->put("DATA", xb::Value(xb::Date::from_ymd(kYear, kMonth + 1, 1))).ok());
      ASSERT_TRUE(stat->commit().ok());
    }
    Outcome r = run(c.keys);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    std::vector<std::string> screens = screens_of(r.screens);
    ASSERT_EQ(screens.size(), 2u) << r.screens;
    EXPECT_TRUE(shows(screens[0], "Incident in ultima operatie de actualizare !")) << screens[0];
    EXPECT_TRUE(shows(screens[0], "la statia:07")) << screens[0];
    EXPECT_TRUE(shows(screens[1], c.period)) << screens[1];
    std::unique_ptr<dbf::Table> stat;
    xb::Value data;
    ASSERT_TRUE(dbf::Table::open(dir_ + "TSTA", {}, &stat).ok() && stat->go_to(1).ok() && stat->get("DATA", &data).ok());
    EXPECT_EQ(data.date(), xb::Date::from_ymd(kYear, c.month, 1));
    EXPECT_EQ(std::filesystem::exists(journal), c.journal_stays);
  }
}

}  // namespace
}  // namespace vd::test

namespace vd::test {
namespace {

using VdremtDemo = VdremtRunTest;

// The demo's "Utilitare" > "Perioada curenta" (" Da " to its question)
// leaves the period on the bottom row until a key, then the menu is back.
TEST_F(VdremtDemo, TheCurrentPeriodStaysUntilAKey) {
  vdinit::Options o;
  o.working_month = xb::Date::from_ymd(2025, 3, 1);
  ASSERT_NO_FATAL_FAILURE(build(o));
  const Outcome r = run(
      "Wait 0.3 Right Right Right Right Wait 0.3 Down Enter Wait 0.5\nLeft Enter Wait 3 Snap\n"
      "Enter Wait 0.5 Snap\nEsc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_GE(screens.size(), 2u) << r.screens;
  const std::string shown = "Perioada curenta: 2025.03 martie 2025 (01/03/2025 - 31/03/2025) ...";
  EXPECT_NE(screens[0].find(shown), std::string::npos) << screens[0];
  EXPECT_EQ(screens[1].find("Perioada curenta: "), std::string::npos) << screens[1];
  EXPECT_NE(screens[1].find("│ Perioada curenta "), std::string::npos) << "the menu is back\n" << screens[1];
}

}  // namespace
}  // namespace vd::test
