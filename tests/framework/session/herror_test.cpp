/*
 * Tests the error handler in the process and as real processes. It checks how OS error numbers map
 * to classic DOS codes and how messages are assembled. It checks what each kind of error does:
 * retry, return a value, or end the program with a level. It also checks the sections and
 * placement of error.log. ErrorHandlerTest installs the handler on the script fixture's runtime,
 * sends reports to a scratch folder and resets NETERR around each case. ErrorProcessTest writes a
 * catalog with three commands, runs herror_station against it, and reads the report from the
 * database's tmp folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/session/herror.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/cp852.h"
#include "tests/framework/program_fixture.h"
#include "tests/framework/commands/script_fixture.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/framework/test_support.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd {
namespace {

// --- Classification, in the process --------------------------------------------------------

TEST(ErrorCodes, ErrnoValuesReadAsTheClassicCodes) {
  struct Row {
    int os;
    const char* file;
    int dos;
  } rows[] = {
      {ENOENT, "/tmp/none.dbf", 2}, {ENOENT, "/no-such-folder/x.dbf", 3}, {ENOTDIR, "/x", 3},
      {EMFILE, "", 4},              {ENFILE, "", 4},                     {EACCES, "", 5},
      {EROFS, "", 5},               {EAGAIN, "", 32},                    {EIO, "", 0},
      {0, "", 0},
  };
  // ENOENT gives 2 for a missing file but 3 when its folder is missing; EIO and 0 have no classic
  // code and give 0.
  for (const Row& r : rows) EXPECT_EQ(dos_error_code(r.os, r.file), r.dos) << r.os << " " << r.file;
}

TEST(ErrorCodes, MessageIsBuiltFromThePartsPresent) {
  xb::Error open;
  open.subsystem = "DBFNTX";
  open.subcode = 1021;
  open.gencode = xb::EG_OPEN;
  open.description = "Open error";
  open.operation = "DBUSEAREA";
  open.filename = "/date/art.dbf";
  open.oscode = EACCES;
  // Every part is present, and EACCES appears as DOS code 5.
  EXPECT_EQ(error_message(open), " DBFNTX/1021  Open error: DBUSEAREA: /date/art.dbf  (Eroare DOS 5)");
  xb::Error arg;
  arg.subcode = 1110;
  arg.gencode = xb::EG_ARG;
  arg.description = "Argument error";
  arg.operation = "SUBSTR";
  // With no subsystem the message shows BASE, and without a file or OS code those parts are left
  // out.
  EXPECT_EQ(error_message(arg), " BASE/1110  Argument error: SUBSTR");
}

// The handler installed, its reports going into the case's own folder.
class ErrorHandlerTest : public test::ScriptFixture {
 protected:
  ErrorHandlerTest() {
    install_error_handler(rt);
    // Fatal errors during a test therefore write into reports, never into the folder the tests
    // started from.
    set_error_log_path(reports.path() + "error.log");
    areas = &dbf::WorkAreas::of(rt);
    areas->neterr = false;
  }
  ~ErrorHandlerTest() override {
    set_printer_hooks({});
    set_error_log_path("");
    areas->neterr = false;
  }

  // The default and retry flags follow the general code: open and append-lock allow a default,
  // while lock and print allow a retry.
  static xb::Error error(int gencode, int os = 0, const std::string& file = "") {
    xb::Error e;
    e.subsystem = "DBFNTX";
    e.gencode = gencode;
    e.description = xb::gencode_description(gencode);
    e.operation = "TEST";
    e.filename = file;
    e.oscode = os;
    e.can_default = gencode == xb::EG_OPEN || gencode == xb::EG_APPENDLOCK;
    e.can_retry = gencode == xb::EG_LOCK || gencode == xb::EG_PRINT;
    return e;
  }

  test::ScratchDir reports;
  dbf::WorkAreas* areas;
};

TEST_F(ErrorHandlerTest, DivisionByZeroGivesZeroAndTheFormulaGoesOn) {
  // Division by zero yields 0, so (10 / 0) + 7 gives 7; modulo by zero also gives 0.
  EXPECT_EQ(test::show(rt.eval("(10 / 0) + 7")), "7");
  EXPECT_EQ(test::show(rt.eval("5 % 0")), "0");
}

TEST_F(ErrorHandlerTest, RefusalsByOtherStationsMakeTheCallerRetry) {
  struct Row {
    const char* name;
    xb::Error e;
    bool neterr_before;
    bool neterr_after;
  } rows[] = {
      {"open while NETERR is set", error(xb::EG_OPEN, EIO), true, true},
      {"open refused: access", error(xb::EG_OPEN, EACCES), false, true},
      {"open refused: sharing", error(xb::EG_OPEN, EAGAIN), false, true},
      {"append lock", error(xb::EG_APPENDLOCK), false, true},
  };
  for (Row& r : rows) {
    areas->neterr = r.neterr_before;
    bool retry = true;
    // Each refusal returns .F., clears retry and leaves NETERR set; the EIO row is counted as a
    // refusal only because NETERR was already set.
    xb::Value v = rt.raise(r.e, &retry);
    EXPECT_EQ(test::show(v), ".F.") << r.name;
    EXPECT_FALSE(retry) << r.name;
    EXPECT_EQ(areas->neterr, r.neterr_after) << r.name;
  }
  bool retry = false;
  // A lock error asks the caller to retry instead.
  rt.raise(error(xb::EG_LOCK), &retry);
  EXPECT_TRUE(retry);
}

TEST_F(ErrorHandlerTest, MissingFilesAndFoldersAndRefusedAccessEndAtLevelOne) {
  struct Row {
    xb::Error e;
    const char* message;
  } rows[] = {
      {error(xb::EG_CREATE, ENOENT, "/tmp/lipsa.dbf"), "Fisierul /tmp/lipsa.dbf NU exista !"},
      {error(xb::EG_OPEN, ENOENT, "/no-such-folder/art.ntx"), "Subdirectorul /no-such-folder/art.ntx NU exista !"},
      {error(xb::EG_OPEN, EMFILE, "/tmp/a.dbf"),
       "Numarul de fisiere pe care programul le poate deschide este prea mic (/tmp/a.dbf) !"},
      {error(xb::EG_CREATE, EACCES, "/tmp/a.dbf"), "Acces nepermis in retea. (/tmp/a.dbf)"},
  };
  for (Row& r : rows) {
    int level = 0;
    // Each case ends the program at level 1 with a message chosen by the DOS code and the file.
    EXPECT_EQ(test::end_message([&] { rt.raise(r.e); }, &level), r.message);
    EXPECT_EQ(level, 1) << r.message;
  }
}

TEST_F(ErrorHandlerTest, PrinterFaultsRetryOrAbandon) {
  int statuses = 0, restarts = 0;
  bool ready = true;
  // The hooks report readiness, count status displays and count restarts.
  set_printer_hooks({[&] { return ready; }, [&] { ++statuses; }, [&] { ++restarts; }});
  bool retry = false;
  rt.raise(error(xb::EG_PRINT), &retry);
  EXPECT_TRUE(retry);  // a ready printer: try the output again
  rt.make_private("H_XDEVOUTIND", xb::Value(true));
  // With H_XDEVOUTIND true, the same error restarts the printer once and breaks out instead of
  // retrying.
  EXPECT_THROW(rt.raise(error(xb::EG_PRINT), &retry), xb::BreakSignal);
  EXPECT_EQ(restarts, 1);
  ready = false;
  // A printer that is not ready shows its status once and breaks out.
  EXPECT_THROW(rt.raise(error(xb::EG_PRINT), &retry), xb::BreakSignal);
  EXPECT_EQ(statuses, 1);
}

TEST_F(ErrorHandlerTest, LinesInsideAScriptNameCommandSectionAndLineWrappedAt73) {
  ScriptPlace place{"CMD001", "INITIALIZARI", 0};
  auto pos = std::make_shared<ScriptPosition>(place);
  // The statement is on the script's second line.
  pos->push("a\nb := 1 + NEDEFINIT_CU_NUME_LUNG_DE_TOT_PENTRU_RUPERE", std::nullopt);
  pos->current()->statement = "b := 1 + NEDEFINIT_CU_NUME_LUNG_DE_TOT_PENTRU_RUPERE";
  pos->current()->statement_line = 2;
  // error_lines reads the script position from this private, which is released at the end.
  rt.make_private("PRG_EXEC_POBJ", xb::Value(xb::ObjectPtr(pos)));
  std::vector<std::string> lines = error_lines(rt, " BASE/1003  Variable does not exist: NEDEFINIT");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Eroare rulare comanda generala");
  EXPECT_EQ(lines[1], "EROARE:  BASE/1003  Variable does not exist: NEDEFINIT");
  // This line is already 66 characters, and adding the long name would pass 73, so the name goes
  // onto the next line.
  EXPECT_EQ(lines[2], "Comanda generala: CMD001 Sectiunea: INITIALIZARI linia 2: b := 1 +");
  EXPECT_EQ(lines[3], "NEDEFINIT_CU_NUME_LUNG_DE_TOT_PENTRU_RUPERE");
  rt.release("PRG_EXEC_POBJ");
}

// --- error.log ------------------------------------------------------------------------------

TEST_F(ErrorHandlerTest, ReportHasItsSectionsInOrder) {
  virtual_console();
  con::console().screen().put(3, 5, "PE ECRAN", 0x07);
  xb::Error e = error(xb::EG_ARG);
  e.subsystem = "BASE";
  e.operation = "SUBSTR";
  e.args = {xb::Value("abc"), xb::Value::num(5), xb::Value(), xb::Value(true)};
  std::vector<std::string> report;
  {
    xb::Runtime::FrameGuard f1(rt, "OUTER", 12);
    xb::Runtime::FrameGuard f2(rt, "SUBSTR", 1234);
    report = error_report(rt, e, {"mesajul erorii"});
  }
  std::string text;
  for (const auto& l : report) text += l + "\n";
  const char* in_order[] = {
      "----- Error Log -----", "Date...............: ", "Application name...: ", "Current Area ......: ",
      " Error message\n--------------\nmesajul erorii\n", "# Video Screen Dump #", "|     PE ECRAN",
      " Trace Through:\n----------------\nSUBSTR                :   1,234 in Module: ",
      "OUTER                 :      12 in Module: ", "- Environmental Information -", "Date format........: DD/MM/YYYY",
      "Detailed Work Area Items", "- Internal Error Handling Information  -", "Subsystem Call ....: BASE",
      "Default Status ....: .F.", "Operation .........: SUBSTR",
      "Arguments .........:  [ 1] = Type: C Val: ABC [ 2] = Type: N Val: 5 [ 3] = Type: U [ 4] = Type: L Val: .T.",
      "Dos Error Code ....: 0"};
  size_t at = 0;
  for (const char* part : in_order) {
    // Each part is searched for from where the previous one was found, so a part that is missing
    // or out of order fails.
    size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << text;
    at = found;
  }
  // The title line is 79 characters wide.
  EXPECT_EQ(report.front().size(), 79u);
}

// Size of error.log in the current folder, -1 when there is none.
long long current_folder_log() {
  std::error_code ec;
  auto size = std::filesystem::file_size("error.log", ec);
  return ec ? -1 : static_cast<long long>(size);
}

// A test's fatal error leaves its report in the test's own folder, never
// in the folder the tests were started from (the source tree).
TEST_F(ErrorHandlerTest, ReportGoesToTheNamedFileNotTheCurrentFolder) {
  // Taking the size beforehand means an error.log already in the starting folder does not fail the
  // test.
  const long long before = current_folder_log();
  int level = 0;
  test::end_message([&] { rt.eval("x := NEDEFINIT_IN_TEST + 1"); }, &level);
  // An undefined variable ends the program at level 3.
  EXPECT_EQ(level, 3);
  EXPECT_EQ(current_folder_log(), before);
  std::ifstream in(reports.path() + "error.log");
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_NE(all.str().find("NEDEFINIT_IN_TEST"), std::string::npos) << all.str();
}

TEST_F(ErrorHandlerTest, NewestReportComesFirst) {
  auto dir = std::filesystem::temp_directory_path() / ("herror_log_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string log = (dir / "error.log").string();
  ASSERT_TRUE(write_error_log({"intai"}, log));
  // The second write goes to the same file, and its lines must come before the first.
  ASSERT_TRUE(write_error_log({"apoi", "doi"}, log));
  std::ifstream in(log);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "apoi\ndoi\nintai\n");
  // No _error.log may be left behind after writing.
  EXPECT_FALSE(std::filesystem::exists(dir / "_error.log"));
  // Writing into a missing folder fails.
  EXPECT_FALSE(write_error_log({"x"}, "/no-such-folder/error.log"));
  std::filesystem::remove_all(dir);
}

// --- Real processes --------------------------------------------------------------------------

using StationRun = vdtest::RunResult;

// Runs the herror_station binary until it exits and returns its exit code and output.
StationRun station(const std::vector<std::string>& args) { return vdtest::run_to_end(HERROR_STATION, args); }

class ErrorProcessTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    test::DatabaseSpec spec;
    spec.commands = {{"OKCMD", "Bun", "x := 1"}, {"STOP", "Oprire", "ABANDON(NIL, 'A')"},
                     {"BAD", "Eronata", "x := 1\ny := NEDEFINIT_IN_BATCH"}};
    // The commands OKCMD, STOP and BAD go into the tables, and BAD fails on its second line.
    test::db::write_catalog(dir_, true);
    test::db::write_tables(dir_, spec);
  }
  // The reports go into the database's temporary folder.
  std::string error_log() {
    std::ifstream in(dir_ + "tmp/error.log");
    if (!in) return "(none)";
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

TEST_F(ErrorProcessTest, ProvokedErrorsEndWithTheirExitCodes) {
  // Removing GCMD.NTX makes the "use gcmd" case fail with a missing index.
  std::filesystem::remove(dir_ + "GCMD.NTX");
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string shown;   // in the program's output
    std::string logged;  // in error.log ("(none)": no report)
  } rows[] = {
      {"division by zero", {"expr", "(1/0) + 7"}, 0, "7", "(none)"},
      {"missing folder", {"expr", "H_NETUSE('/no-such-folder-vd/T')"}, 1,
       "Subdirectorul /no-such-folder-vd/T.DBF NU exista !", "(none)"},
      {"missing index", {"use", "gcmd"}, 1, "Fisierul " + dir_ + "GCMD.NTX NU exista !", "(none)"},
      {"wrong argument", {"expr", "SUBSTR(5)"}, 3, "Argument error: SUBSTR", "Argument error: SUBSTR"},
      {"undefined variable", {"expr", "x := NEDEFINIT + 1"}, 3, "NEDEFINIT", "NEDEFINIT"},
      {"undefined variable in a script", {"script", "a := 1\nb := NEDEFINIT + 1"}, 3, "NEDEFINIT",
       "Eroare rulare comanda generala\nEROARE:  BASE/"},
      {"syntax error in a script", {"script", "a := ("}, 3, "Syntax error",
       "Comanda generala: CMD1 Sectiunea: INITIALIZARI linia 11: a := ("},
  };
  for (const Row& r : rows) {
    std::filesystem::remove(dir_ + "tmp/error.log");
    // The data folder comes first, ahead of the case and its argument, as herror_station expects.
    std::vector<std::string> args{dir_};
    args.insert(args.end(), r.args.begin(), r.args.end());
    StationRun run = station(args);
    EXPECT_EQ(run.code, r.code) << r.name << "\n" << run.out;
    EXPECT_NE(run.out.find(r.shown), std::string::npos) << r.name << "\n" << run.out;
    // Ends at level 1 and normal ends leave no report; each level 3 end writes one.
    if (r.logged == "(none)") EXPECT_EQ(error_log(), "(none)") << r.name;
    else EXPECT_NE(error_log().find(r.logged), std::string::npos) << r.name << "\n" << error_log();
  }
}

TEST_F(ErrorProcessTest, ScriptErrorReportNamesCommandSectionAndLine) {
  StationRun run = station({dir_, "script", "a := 1\nb := NEDEFINIT + 1"});
  ASSERT_EQ(run.code, 3) << run.out;
  std::string log = error_log();
  EXPECT_NE(log.find(" Error message\n--------------\nEroare rulare comanda generala\nEROARE:  BASE/"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\nComanda generala: CMD1 Sectiunea: INITIALIZARI linia 12: b := NEDEFINIT +\n1\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("PRG_EXEC              :      12 in Module: "), std::string::npos) << log;
}

TEST_F(ErrorProcessTest, TwoFatalErrorsLeaveTwoReportsTheLaterFirst) {
  EXPECT_EQ(station({dir_, "expr", "x := NEDEFINIT_PRIMA"}).code, 3);
  EXPECT_EQ(station({dir_, "expr", "x := NEDEFINIT_A_DOUA"}).code, 3);
  std::string log = error_log();
  // Two separate processes each add a report; the later one must come first.
  size_t second = log.find("NEDEFINIT_A_DOUA"), first = log.find("NEDEFINIT_PRIMA");
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(second, first);
  size_t reports = 0;
  // Each report contains " Error Log " once, so two markers means two reports.
  for (size_t at = log.find(" Error Log "); at != std::string::npos; at = log.find(" Error Log ", at + 1)) ++reports;
  EXPECT_EQ(reports, 2u);
}

TEST_F(ErrorProcessTest, BatchGeneralCommandThatIsMissingOrFailsEndsNonZero) {
  // OKCMD ends with 0; a missing command ends with 1 and prints its message.
  EXPECT_EQ(station({dir_, "batch", "OKCMD"}).code, 0);
  StationRun missing = station({dir_, "batch", "NONE"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("NONE - comanda generala inexistenta sau inchisa !"), std::string::npos) << missing.out;
  // STOP ends through ABANDON at level 1.
  EXPECT_EQ(station({dir_, "batch", "STOP"}).code, 1);
  StationRun bad = station({dir_, "batch", "BAD"});
  EXPECT_EQ(bad.code, 3);
  // BAD ends at level 3, and its error lines come out as batch lines prefixed with "***".
  EXPECT_NE(bad.out.find("batch: *** Eroare rulare comanda generala\nbatch: *** EROARE:  BASE/"), std::string::npos)
      << bad.out;
  EXPECT_NE(error_log().find("Comanda generala: BAD linia 2: y := NEDEFINIT_IN_BATCH"), std::string::npos);
}

}  // namespace
}  // namespace vd
