// The database builder: the demo directory passes the framework's start and
// context reading, and each variant fails the start the way it should.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "framework/data/catalog.h"
#include "framework/functions.h"
#include "framework/commands/gcmd.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "framework/session/xparam.h"
#include "framework/commands/xsales.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "userfiles/model/sal_schema.h"
#include "platform/dbf/workareas.h"
#include "output/functions.h"
#include "output/print/print.h"
#include "output/print/prtdlg.h"
#include "reference/dict/dict.h"
#include "reference/functions.h"
#include "tests/support/source_dir.h"
#include "tools/vdinit/demo_db.h"
#include "tools/vdinit/demo_parts.h"
#include "ui/window/palette.h"

namespace vdinit {
namespace {

namespace fs = std::filesystem;
using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vdinit-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ + "/data/";
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
    vd::register_framework_functions(rt().registry());
    reset();
    for (const char* v : {"H_FIL0", "STATION", "H_OS", "OS"}) unsetenv(v);
    for (const char* v : {"H_APPLCODE", "H_APPLIDNT", "ApelBat"}) rt().make_public(v);
    rt().assign("H_APPLCODE", Value("M"));
    rt().assign("H_APPLIDNT", Value::array({Value("F"), Value("vDREMA"), Value("V 8.E0.4"), Value("")}));
    rt().assign("ApelBat", Value(true));  // nothing waits for a key
    vd::set_load_colors_hook([this](const std::string& folder, const std::string& file) {
      colours_ = folder + file;
    });
  }
  void TearDown() override {
    reset();
    vd::set_load_colors_hook(nullptr);
    con::set_console(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void reset() {
    (void)dbf::WorkAreas::of(rt()).close_all();
    (void)dbf::WorkAreas::of(rt()).select(1);
    rt().error_block() = Value();
    vd::catalog_reset();
    vd::reset_netlib_state();
    vd::reset_start_state();
    vd::reset_log_state();
    vd::reset_sales_context();
  }

  Options march() {
    Options o;
    o.working_month = xb::Date::from_ymd(2024, 3, 1);
    return o;
  }

  // The end the call ran into, or "(no end)".
  static std::string end_of(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const vd::ProgramEnd& e) {
      return e.message;
    }
    return "(no end)";
  }

  static std::string rtrim_copy(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  std::string root_, dir_, colours_;
};

TEST_F(Builder, TheDemoDatabaseStartsAndReadsItsContext) {
  ASSERT_TRUE(build(dir_, march()).ok());
  ASSERT_EQ(end_of([&] { vd::H_BEGIN(dir_); }), "(no end)");
  for (const char* alias : {"comp", "apl", "stat", "hlog", "gcmd", "lst", "tmp", "jrn", "dict", "prts", "paps"})
    EXPECT_GT(vd::catalog_entry(alias), 0) << alias;
  EXPECT_EQ(rt().eval("H_APPLNAME").str(), "Gestiune comerciala");
  EXPECT_EQ(colours_, dir_ + "CULORI");
  EXPECT_TRUE(vd::H_LOADCOLORS(dir_, "CULORI"));
  EXPECT_GT(vd::H_PALETTENUMBER("WARNING"), 0);

  vd::StateRecord st;
  ASSERT_TRUE(vd::X_CITESTE(st));
  EXPECT_EQ(st.working_date.dtos(), "20240301");
  EXPECT_EQ(vd::X_SOCPROG(), "ALFA SOFT");
  EXPECT_EQ(vd::X_SOCDATA().str(), "DEMO COMERT");
  EXPECT_EQ(vd::X_SOCADRESA(), "020071-Bucuresti,str.Mihai Eminescu,nr.5,bl.A1/2/14,sec.2");
  EXPECT_EQ(vd::X_VERDB(), "V 8.E0.4");
  EXPECT_TRUE(vd::H_LOGSTATE());
  EXPECT_FALSE(vd::H_LOGVPSTATE());
  EXPECT_TRUE(vd::X_INIZISARB());
  EXPECT_TRUE(vd::X_ZISARB(xb::Date::from_ymd(2024, 12, 25)));
  EXPECT_EQ(vd::XPARAM_V("TIPURI_DOCUMENTE", "FRM_EXT", Value("NOTEPAD.EXE")).str(), "gedit");

  rt().make_private("X_OPER", Value("<"));
  ASSERT_TRUE(vd::H_LOGLOCK());
  EXPECT_TRUE(vd::H_LOG("<"));
  vd::H_LOGUNLOCK();
  EXPECT_TRUE(vd::H_USEALIAS({"dict", "prts", "paps", "lst", "gcmd"}, Value(), "R", 0));
}

// What a new user reaches first: the dictionary's article types (the
// stock-account functions need them), the general commands the listings'
// text destinations, the type export and the issues' print menu run, and
// a printer and paper that hold a listing wider than A4.
TEST_F(Builder, TheDemoDatabaseHasWhatTheScreensCallFor) {
  ASSERT_TRUE(build(dir_, march()).ok());
  ASSERT_EQ(end_of([&] { vd::H_BEGIN(dir_); }), "(no end)");
  vd::register_output_functions(rt().registry());
  vd::register_reference_functions(rt().registry());
  EXPECT_TRUE(vd::VF_DICT("Tip articol MF"));
  std::vector<std::string> codes;
  for (const vd::GcmdListItem& c : vd::GCMD_LIST("")) codes.push_back(rtrim_copy(c.code));
  for (const char* code : {"RUND", "TDOCDE", "XFIRM", "DOC_PR"})
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  struct Case {
    int width;
    const char* printer;
    const char* paper;
  };
  const std::vector<vd::PrinterType> prts = vd::load_printer_types();
  const std::vector<vd::PaperType> paps = vd::load_paper_types();
  for (const Case& c : {Case{80, "LINIE", "A4P"}, Case{146, "LINIE136", "CONT136"}, Case{210, "LINIE136", "CONT136"}}) {
    SCOPED_TRACE(c.width);
    vd::NewPrintArgs a;
    a.columns = Value::array({vd::H_NEWPCOLUMN(Value(std::string(static_cast<size_t>(c.width), 'x')), Value())});
    a.page_len = Value::num(60);
    Value job = vd::H_NEWPRINT("", "TEST", "Test", a);
    vd::PrintChoice choice;
    vd::preselect(job, prts, paps, choice);
    EXPECT_EQ(rtrim_copy(choice.printer_type), c.printer);
    EXPECT_EQ(rtrim_copy(choice.paper_type), c.paper);
  }
}

TEST_F(Builder, EveryTableIsSound) {
  Options o = march();
  o.pending_journal = true;
  ASSERT_TRUE(build(dir_, o).ok());
  int tables = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    if (entry.path().extension() != ".DBF") continue;
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(entry.path().string(), {false, true}, &t).ok()) << entry.path();
    EXPECT_TRUE(dbf::check(*t).empty()) << entry.path();
    ++tables;
  }
  size_t parts = 0;  // the subsystems' own tables
  for (const DemoPart& part : demo_parts()) parts += part.tables.size();
  // The catalogue, ten tables, the colour table; the accounting database's
  // own catalogue; the semaphores of the three programs' record journals.
  EXPECT_EQ(tables, 12 + static_cast<int>(parts) + 1 + 3);
  for (const char* name : {"JUR_M", "JUR_T", "JUR_U"}) EXPECT_TRUE(fs::exists(dir_ + "JURNAL/" + name + ".DBF")) << name;
}

TEST_F(Builder, VariantsFailTheStartAsTheyShould) {
  struct Case {
    const char* name;
    std::function<void(Options&)> variant;
    std::string begin_end;   // where H_BEGIN ends ("(no end)": it starts)
    std::string read_end;    // where X_CITESTE ends
    bool read_ok;
  };
  const Case cases[] = {
      {"no company", [](Options& o) { o.omit = {"comp"}; }, "Fisierul Societate absent !", "", false},
      {"no applications", [](Options& o) { o.omit = {"apl"}; }, "Fisierul Aplicatii absent !", "", false},
      {"no listings", [](Options& o) { o.omit = {"lst"}; }, "Catalogul de liste absent !", "", false},
      {"no temporary folder", [](Options& o) { o.omit = {"tmp"}; }, "Catalogul de fisiere temporare absent !", "",
       false},
      {"no state", [](Options& o) { o.omit = {"stat"}; }, "(no end)", "Fisierul Stare absent !", false},
      {"wrong version", [](Options& o) { o.db_version = "V 8.D9.9"; }, "(no end)", "(no end)", false},
      {"older minor version", [](Options& o) { o.db_version = "V 8.E0.1"; }, "(no end)", "(no end)", true},
      {"empty month", [](Options& o) { o.working_month = xb::Date{}; }, "(no end)", "(no end)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Options o = march();
    o.force = true;
    c.variant(o);
    ASSERT_TRUE(build(dir_, o).ok());
    ASSERT_EQ(end_of([&] { vd::H_BEGIN(dir_); }), c.begin_end);
    if (c.begin_end != "(no end)") continue;
    vd::StateRecord st;
    bool ok = false;
    EXPECT_EQ(end_of([&] { ok = vd::X_CITESTE(st); }), c.read_end);
    EXPECT_EQ(ok, c.read_ok);
    if (ok) {
      EXPECT_EQ(st.working_date.empty(), o.working_month.empty());
    }
  }
}

TEST_F(Builder, PendingJournalIsOfferedAndRollsBack) {
  Options o = march();
  o.pending_journal = true;
  ASSERT_TRUE(build(dir_, o).ok());
  ASSERT_EQ(end_of([&] { vd::H_BEGIN(dir_); }), "(no end)");
  vd::TransactionHead head;
  EXPECT_EQ(vd::H_EXISTTRANSACTION("JURMARFA", &head), true);
  EXPECT_EQ(head.station.substr(0, 3), "01 ");
  EXPECT_EQ(head.appl, "M");
  EXPECT_EQ(head.time, "10:30");
  EXPECT_EQ(vd::H_ROLLBACKTRANSACTION("JURMARFA"), true);
  EXPECT_EQ(vd::H_EXISTTRANSACTION("JURMARFA", &head), false);
  vd::StateRecord st;
  ASSERT_TRUE(vd::X_CITESTE(st)) << "the rolled-back state record is intact";
  EXPECT_EQ(st.working_date.dtos(), "20240301");
}

// The state table made read-only turns the program into a consultation
// station.  Root ignores file permissions, so the reading runs in a child
// process as an unprivileged user when the tests run as root.
TEST_F(Builder, ReadOnlyStateMakesAConsultationStation) {
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only);
    reset();
    Options o = march();
    o.force = true;
    o.read_only_state = read_only;
    ASSERT_TRUE(build(dir_, o).ok());
    fs::permissions(root_, fs::perms::all);
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (!(read_only && e.path().stem() == "STAT")) fs::permissions(e.path(), fs::perms::all);
    struct stat sb;
    ASSERT_EQ(stat((dir_ + "STAT.DBF").c_str(), &sb), 0);
    EXPECT_EQ((sb.st_mode & 0222) == 0, read_only);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
      bool started = end_of([&] { vd::H_BEGIN(dir_); }) == "(no end)";
      vd::StateRecord st;
      if (!started || !vd::X_CITESTE(st)) _exit(11);
      _exit(vd::H_SETACCESMODE() == "R" ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), read_only ? 1 : 0);
  }
}

TEST_F(Builder, AnExistingDatabaseIsKeptUnlessForced) {
  ASSERT_TRUE(build(dir_, march()).ok());
  EXPECT_EQ(build(dir_, march()).code(), dbf::Status::kExists);
  Options o = march();
  o.force = true;
  o.db_version = "V 9.A";
  EXPECT_TRUE(build(dir_, o).ok());
}

// The demo writes its names and codes whole (its build would fail on a
// cut one): a text longer than its column is refused, a record window's
// label (shown by its first 20 characters) is not.
TEST_F(Builder, ATextLongerThanItsColumnIsRefused) {
  ASSERT_TRUE(build(dir_, march()).ok());
  struct Case {
    const char* field;
    std::string text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"DENUM", std::string(30, 'n'), true},
      {"DENUM", "Jurnal pe coloane in foaie de calcul", false},
      {"TG", "Cheie declaratie 394 vanzari", true},
  };
  const WholeTexts whole;
  for (const Case& c : cases) {
    const dbf::Status s = add_records(dir_, vd::schema::cmps(), {{{c.field, Value(c.text)}}});
    EXPECT_EQ(s.ok(), c.ok) << c.field << " " << c.text << " " << s.to_string();
  }
}

TEST(Arguments, CommandLine) {
  std::string dir, message;
  Options o;
  ASSERT_TRUE(parse_args({"--month", "202402", "/tmp/x", "--omit", "comp", "--omit", "tmp", "--pending-journal",
                          "--read-only-state", "--db-version", "V 7", "--force"},
                         &dir, &o, &message));
  EXPECT_EQ(dir, "/tmp/x");
  EXPECT_EQ(o.working_month.dtos(), "20240201");
  EXPECT_EQ(o.omit, (std::vector<std::string>{"comp", "tmp"}));
  EXPECT_TRUE(o.pending_journal && o.read_only_state && o.force);
  EXPECT_EQ(o.db_version, "V 7");
  ASSERT_TRUE(parse_args({"d", "--empty-month"}, &dir, &o, &message));
  EXPECT_TRUE(o.working_month.empty());
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {}, {"a", "b"}, {"d", "--month", "2024"}, {"d", "--month", "202413"}, {"d", "--omit"}, {"d", "--x"}}) {
    Options ignored;
    EXPECT_FALSE(parse_args(bad, &dir, &ignored, &message));
    EXPECT_NE(message.find("usage: vdinit DIR"), std::string::npos);
  }
}

TEST(Program, BuildsOnceThenRefuses) {
  char tmpl[] = "/tmp/vdinit-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string cmd = std::string(VDINIT_PROGRAM) + " " + tmpl + "/db >/dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
  EXPECT_TRUE(fs::exists(std::string(tmpl) + "/db/FILES.DBF"));
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 1);
  EXPECT_EQ(WEXITSTATUS(std::system((std::string(VDINIT_PROGRAM) + " >/dev/null 2>&1").c_str())), 2);
  fs::remove_all(tmpl);
}

}  // namespace
}  // namespace vdinit
