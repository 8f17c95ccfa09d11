// VDREMI's start and end roads, run as the real program on vdinit
// databases: the two ways out of the main menu, the fatal start messages
// with their exit codes, the event log, the station warning, the offer to
// roll back an interrupted update, the start and end general commands and
// the troubleshooting argument.
#include <regex>

#include "framework/session/access.h"

#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

bool has_line(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, std::regex(pattern, std::regex::multiline));
}

const char* const kStartLine = "^vDREMA V 8\\.E0\\.4 inceput : \\d\\d:\\d\\d:\\d\\d$";
const char* const kEndLine = "^vDREMA V 8\\.E0\\.4 sfirsit : \\d\\d:\\d\\d:\\d\\d\\n\\n";

std::vector<std::string> opers(const std::vector<LogRow>& rows) {
  std::vector<std::string> out;
  for (const LogRow& r : rows) out.push_back(r.oper);
  return out;
}

TEST_F(VdremiTest, LeavesByTerminareAtOnceAndByEscAfterTheQuestion) {
  struct Case {
    const char* name;
    const char* keys;
    bool asked;
    bool menu_again;  // the last screen snapped shows the menu
  };
  const Case cases[] = {
      // Left from the first bar wraps round to "Terminare", which has no items.
      {"Terminare", "Left Snap Enter", false, true},
      {"Esc, Da", "Esc Snap Enter", true, false},
      {"Esc, Nu, then Terminare", "Esc Snap Right Enter Snap Left Enter", true, true},
      {"Esc, Esc on the question, then Terminare", "Esc Snap Esc Snap Left Enter", true, true},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome r = run(c.keys);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has_line(r.out, kStartLine)) << r.out;
    EXPECT_TRUE(has_line(r.out, kEndLine)) << r.out;
    EXPECT_EQ(r.screens.find(" Sfirsit program ? ") != std::string::npos, c.asked) << r.screens;
    const std::string last = r.screens.substr(r.screens.rfind("=== screen ==="));
    EXPECT_EQ(last.find("Cataloage") != std::string::npos, c.menu_again) << last;
  }
}

TEST_F(VdremiTest, StartAndEndAreTheEventLogEntriesOfAPlainRun) {
  build();
  ASSERT_EQ(run("Left Enter").code, 0);
  std::vector<LogRow> rows = log_rows();
  ASSERT_EQ(opers(rows), (std::vector<std::string>{"<", ">"}));
  EXPECT_LT(rows[0].seq, rows[1].seq);
  ASSERT_EQ(run("Esc Enter").code, 0);
  EXPECT_EQ(opers(log_rows()), (std::vector<std::string>{"<", ">", "<", ">"}));
}

// Each fatal start: its message on the screen and after the end on the
// console, exit code 1, and what the event log kept.
TEST_F(VdremiTest, FatalStartsEndWithTheirMessageAndCodeOne) {
  struct Case {
    const char* name;
    std::function<void(vdinit::Options&)> variant;
    std::string message;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"no company", [](vdinit::Options& o) { o.omit = {"comp"}; }, "Fisierul Societate absent !", {}},
      {"no applications", [](vdinit::Options& o) { o.omit = {"apl"}; }, "Fisierul Aplicatii absent !", {}},
      {"no listings", [](vdinit::Options& o) { o.omit = {"lst"}; }, "Catalogul de liste absent !", {}},
      {"no temporary folder", [](vdinit::Options& o) { o.omit = {"tmp"}; },
       "Catalogul de fisiere temporare absent !", {}},
      {"no event log", [](vdinit::Options& o) { o.omit = {"hlog"}; }, "Jurnal operatii nedefinit !", {}},
      {"wrong version", [](vdinit::Options& o) { o.db_version = "V 7.A0.1"; },
       "Programul: V 8.E0.4, iar baza de date: V 7.A0.1", {}},
      {"empty working month", [](vdinit::Options& o) { o.working_month = xb::Date{}; },
       "Relansati programul si initializati baza de date !", {"<", "E", "!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vdinit::Options o;
    c.variant(o);
    build(o);
    // Without a month the start asks for one first: Esc leaves it unset.
    Outcome r = run(c.log.empty() ? "Snap Enter" : "Esc Wait 1.5 Snap Enter");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.screens.find(c.message), std::string::npos) << r.screens;
    EXPECT_NE(r.out.find("\nEROARE: " + c.message + "\n"), std::string::npos) << r.out;
    EXPECT_TRUE(has_line(r.out, kEndLine)) << r.out;
    EXPECT_EQ(r.screens.find("Cataloage"), std::string::npos) << "no menu after a fatal start";
    std::vector<LogRow> rows = log_rows();
    EXPECT_EQ(opers(rows), c.log);
    if (!rows.empty()) {
      EXPECT_EQ(rows.back().text, c.message);
    }
  }
}

TEST_F(VdremiTest, AMissingOrMalformedStationCodeIsOnlyAWarning) {
  struct Case {
    const char* station;
    const char* warning;  // nullptr: none
  };
  const Case cases[] = {
      {nullptr, "Identificatorul statiei de lucru nu este definit !"},
      {"  ", "Identificatorul statiei de lucru nu este definit !"},
      {"ABC", "Identificatorul statiei de lucru nu este definit corespunzator !"},
      {"7", nullptr},
      {"12", nullptr},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station ? c.station : "(unset)");
    // Enter leaves the warning; Left and Enter end from the main menu.
    Outcome r = run(c.warning ? "Snap Enter Left Enter" : "Snap Left Enter", "", {{"STATION", c.station}});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string first = r.screens.substr(0, r.screens.find("=== screen ===", 1));
    if (c.warning) {
      EXPECT_NE(first.find("Atentie !"), std::string::npos) << first;
      EXPECT_NE(first.find(c.warning), std::string::npos) << first;
      EXPECT_NE(first.find("STATION cu codul statiei."), std::string::npos) << first;
    } else {
      EXPECT_EQ(first.find("Identificatorul statiei"), std::string::npos) << first;
    }
  }
}

// The goods journal, and the user files' own (JUR_ + the program's code),
// which a station killed in a user-file save leaves.
TEST_F(VdremiTest, AnInterruptedUpdateIsRolledBackOnDaAndKeptOnNu) {
  for (const std::string name : {"JURMARFA", "JUR_M"}) {
    SCOPED_TRACE(name);
    vdinit::Options o;
    o.pending_journal = true;
    build(o);
    const std::string journal = "data/JURNAL/" + name + ".JUR";
    if (name != "JURMARFA") std::filesystem::rename(root_ + "/data/JURNAL/JURMARFA.JUR", root_ + "/" + journal);
    ASSERT_TRUE(exists(journal));

    Outcome nu = run("Snap Right Enter Left Enter");
    EXPECT_EQ(nu.code, 0) << nu.err;
    EXPECT_NE(nu.screens.find("Incident in ultima operatie de actualizare !"), std::string::npos) << nu.screens;
    EXPECT_NE(nu.screens.find("Refaceti ?"), std::string::npos);
    // The warning stands between the title row and the status row: its
    // bottom frame and its buttons above the last row.
    for (const std::string& screen : screens_of(nu.screens)) {
      if (screen.find("Refaceti ?") == std::string::npos) continue;
      std::vector<std::string> rows;
      std::istringstream in(screen);
      for (std::string line; std::getline(in, line);) rows.push_back(line);
      ASSERT_GE(rows.size(), 3u);
      EXPECT_EQ(rows.back().find("\u2518"), std::string::npos) << screen;  // no frame corner on the status row
      EXPECT_NE(rows[rows.size() - 2].find("\u2518"), std::string::npos) << screen;
      EXPECT_NE(screen.find(" DA "), std::string::npos) << screen;
    }
    EXPECT_TRUE(exists(journal)) << "NU leaves the journal for the next start";
    EXPECT_EQ(opers(log_rows()), (std::vector<std::string>{"<", ">"}));

    Outcome da = run("Snap Enter Left Enter");
    EXPECT_EQ(da.code, 0) << da.err;
    EXPECT_NE(da.screens.find("Incident in ultima operatie de actualizare !"), std::string::npos) << "offered again";
    EXPECT_FALSE(exists(journal)) << "DA rolls it back";
    std::vector<LogRow> rows = log_rows();
    ASSERT_EQ(opers(rows), (std::vector<std::string>{"<", ">", "<", "O", ">"}));
    EXPECT_EQ(rows[3].text, "Refacere BD dupa incident la operatia de actualiz.");
    EXPECT_EQ(rows[3].phase, ">") << "the recovery's entry is completed";

    Outcome again = run("Snap Left Enter");
    EXPECT_EQ(again.screens.find("Incident"), std::string::npos) << "nothing left to offer";
  }
}

TEST_F(VdremiTest, StartAndEndCommandsRunAtTheirPointsOfTheRoad) {
  build();
  add_commands({
      {"9_Z", "Sfirsit", "MEMOWRIT('trace.txt', TRACE + ',9Z')"},
      {"1_B", "Doi", "#DECLARATII\nTRACE += ',1B'\n#SFIRSIT_DECLARATII\n#INITIALIZARI\nTRACE += ',1Bi'"},
      {"1_A", "Unu", "#DECLARATII\nTRACE := '1A'\n#SFIRSIT_DECLARATII\n#INITIALIZARI\nTRACE += ',1Ai'"},
      {"INIT", "Init", "#DECLARATII\nTRACE += ',INIT'\n#SFIRSIT_DECLARATII\n#INITIALIZARI\nTRACE += ',INITi'"},
  });
  ASSERT_EQ(run("Left Enter").code, 0);
  EXPECT_EQ(file("trace.txt"), "1A,1Ai,1B,1Bi,INIT,INITi,9Z");
  // A fatal start skips the end commands.
  std::filesystem::remove(root_ + "/trace.txt");
  vdinit::Options o;
  o.working_month = xb::Date{};
  build(o);
  add_commands({{"9_Z", "Sfirsit", "MEMOWRIT('trace.txt', 'end')"}});
  EXPECT_EQ(run("Esc Wait 1.5 Enter").code, 1);
  EXPECT_FALSE(exists("trace.txt"));
}

// The access test at start asks the application's ordinary password.
TEST_F(VdremiTest, TheStartAsksTheOrdinaryPasswordWhenThereIsOne) {
  build();
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + "APL.DBF", {true, false}, &t).ok());
  ASSERT_TRUE(t->go_top().ok());
  ASSERT_TRUE(t->put("PW1", xb::Value(encode_password_field("TAINA"))).ok());
  ASSERT_TRUE(t->close().ok());
  Outcome refused = run("Snap Esc");
  EXPECT_EQ(refused.code, 1) << refused.err;
  EXPECT_NE(refused.screens.find("Introduceti parola:"), std::string::npos) << refused.screens;
  EXPECT_NE(refused.out.find("\nEROARE: ACCES INTERZIS\n"), std::string::npos) << refused.out;
  Outcome let_in = run("\"taina\" Enter Snap Left Enter");
  EXPECT_EQ(let_in.code, 0) << let_in.err;
  EXPECT_NE(let_in.screens.find("Cataloage"), std::string::npos) << let_in.screens;
}

// "$" is the troubleshooting mode, never a batch code: the menu comes up
// and tables open exclusively by default.
TEST_F(VdremiTest, DollarIsTheTroubleshootingModeAndNeverABatchCode) {
  build();
  add_commands({{"9_D", "Mod", "MEMOWRIT('mode.txt', IIF(X_DEPANARE(), 'D', 'N') + IIF(X_OPTLOC('$'), 'D', 'N') + "
                               "IIF(X_OPTLOC('R'), 'D', 'N') + IIF(X_OPTLOC('x'), 'D', 'N'))"}});
  Outcome plain = run("Left Enter");
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(file("mode.txt"), "NNDD");
  Outcome dollar = run("Snap Left Enter", "$");
  EXPECT_EQ(dollar.code, 0) << dollar.err;
  EXPECT_NE(dollar.screens.find("Cataloage"), std::string::npos) << "the menu, not a batch run";
  EXPECT_EQ(file("mode.txt"), "DDND");
}

// A read-write station whose event log is read-only may not start.  Root
// ignores permissions: the run is made as an unprivileged user.
TEST_F(VdremiTest, AReadOnlyEventLogStopsAReadWriteStation) {
  build();
  if (!open_up()) GTEST_SKIP() << "the unprivileged user cannot reach the program";
  Outcome ok = run("Left Enter", "", {}, true);
  ASSERT_EQ(ok.code, 0) << ok.err << ok.out;
  std::filesystem::permissions(dir_ + "HLOG.DBF", std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
  Outcome r = run("Snap Enter", "", {}, true);
  EXPECT_EQ(r.code, 1) << r.err;
  const std::string message = "Fisierul Lista evenimente NU este accesibil in regim de scriere !";
  EXPECT_NE(r.screens.find(message), std::string::npos) << r.screens;
  EXPECT_NE(r.out.find("EROARE: " + message), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vd::test
