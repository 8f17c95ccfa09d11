// The real vdremu program on a throw-away demo database: the unattended
// global check's exit codes, its switch in any case, the main menu with and
// without "UU" utility commands, the recommendation window and the report
// viewer.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "goods/catalog/umgrm_schema.h"
#include "framework/data/damage_text.h"
#include "issues/fac/fac_schema.h"
#include "program/run.h"
#include "receipts/lotm/lotm_schema.h"
#include "tests/support/program_run.h"
#include "vdremu/functions.h"
#include "vdremu/vdremu.h"

namespace vd::test {
namespace {

bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class VdremuTest : public ProgramRunTest {
 protected:
  VdremuTest() { program_ = VDREMU_PROGRAM; }

  // The checks are a family of their own: without it in the build the
  // global check has nothing to run.
  static bool checks_built() {
    xb::Registry r;
    register_vdremu_functions(r);
    return r.find("VER_COER") != nullptr;
  }

  // Two units of measure with one code: the global check's first phase
  // reports it.
  void plant_duplicate_unit() {
    const vdinit::Record unit{{"COD", xb::Value("ZZZ")}, {"DENUM", xb::Value("Dublura")}};
    ASSERT_TRUE(vdinit::add_records(dir_, schema::um(), {unit, unit}).ok());
  }

  // The demo's own "UU" utilities given to another program, so a test
  // shows only what it installs.
  void hide_demo_utilities() {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "GCMD.DBF", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value code;
      ASSERT_TRUE(t->get("COD", &code).ok());
      if (code.is_string() && code.str().rfind("UU", 0) == 0) {
        ASSERT_TRUE(t->put("APLIC", xb::Value("t")).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }

  // The count the end message gives, 0 when there is none.
  static int error_count(const std::string& out) {
    const std::string mark = "Nr.erori: ";
    const size_t at = out.find(mark);
    return at == std::string::npos ? 0 : std::stoi(out.substr(at + mark.size(), 6));
  }

  // The report's lines between its Start and Stop lines.
  std::string report_body() {
    const std::string r = file("data/LISTE/COER.LST");
    const size_t start = r.find("Start "), stop = r.find("Stop  ");
    if (start == std::string::npos || stop == std::string::npos) return "?";
    const size_t body = r.find('\n', start);
    return body == std::string::npos || body + 1 > stop ? "" : r.substr(body + 1, stop - body - 1);
  }

  bool logged(const std::string& text) {
    for (const LogRow& row : log_rows())
      if (shows(row.text, text)) return true;
    return false;
  }
};

// An update left unfinished ends the unattended check at 1 with the
// journal's message before any check runs; the switch is taken in any case.
TEST_F(VdremuTest, UnattendedCheckRefusesAPendingJournal) {
  vdinit::Options o;
  o.pending_journal = true;
  ASSERT_NO_FATAL_FAILURE(build(o));
  for (const char* arg : {"/coer_gl", "/COER_GL", " /Coer_Gl "}) {
    SCOPED_TRACE(arg);
    Outcome r = run("", arg);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(shows(r.out, "VDREMU V 8.E0.4 inceput : ")) << r.out;
    EXPECT_TRUE(shows(r.out, vdremu::kPendingJournal)) << r.out;
    EXPECT_FALSE(shows(r.screens, vdremu::kMenuTitle)) << "no menu unattended";
    EXPECT_TRUE(exists("data/JURNAL/JURMARFA.JUR")) << "the journal stays for a station to recover";
    EXPECT_FALSE(logged("Coerenta globala")) << "no check ran";
  }
}

// A night whose check never ran: the event log held by another station
// (a process inside an update) longer than the start waits for it, or an
// update left unfinished.  The run ends at 1 saying why on the console,
// and the clean report of the night before gives way to one that says
// nothing was checked, and why.
TEST_F(VdremuTest, AnUnattendedCheckThatDidNotRunSaysWhyInItsReport) {
  struct Case {
    const char* what;
    bool pending_journal;
    bool log_held;
    std::string said;
  };
  const Case cases[] = {
      {"the event log held by another station", false, true, program::kLogLocked},
      {"an update left unfinished", true, false, vdremu::kPendingJournal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vdinit::Options o;
    o.pending_journal = c.pending_journal;
    ASSERT_NO_FATAL_FAILURE(build(o));
    std::filesystem::create_directories(dir_ + "LISTE");
    std::ofstream(dir_ + "LISTE/COER.LST", std::ios::binary)
        << "Societatea:      DEMO\r\nStart 2026/12/16 02:00:00\r\nStop  2026/12/16 02:04:00\r\n";
    std::unique_ptr<dbf::Table> log;
    if (c.log_held) {
      ASSERT_TRUE(dbf::Table::open(dir_ + "HLOG.DBF", {}, &log).ok());
      ASSERT_TRUE(log->lock_table().ok());
    }
    const Outcome r = run("", "/coer_gl");
    if (log) {
      ASSERT_TRUE(log->close().ok());
    }
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(shows(r.out, c.said)) << r.out;
    EXPECT_TRUE(shows(report_body(), "Verificare coerenta globala neefectuata: " + c.said))
        << file("data/LISTE/COER.LST");
    EXPECT_FALSE(shows(file("data/LISTE/COER.LST"), "2026/12/16")) << "the old report is gone";
    EXPECT_FALSE(logged("Coerenta globala")) << "no check ran";
  }
}

// The unattended global check on the demo: the fresh demo is coherent
// (exit 0, a report without findings); each planted fault that a phase
// compares ends it at 1 with its count and its lines.  An invoice's total
// against its lines is compared by no phase: the check passes it.
TEST_F(VdremuTest, UnattendedGlobalCheckExitCodes) {
  if (!checks_built()) GTEST_SKIP() << "the checks are not in this build";
  struct Case {
    const char* what;
    std::function<void()> plant;
    int errors;
    std::vector<std::string> lines;
  };
  using V = xb::Value;
  const std::vector<Case> cases = {
      {"the fresh demo", [] {}, 0, {}},
      {"two units of measure with one code", [this] { plant_duplicate_unit(); }, 1,
       {"Unitatea de masura: ZZZ este multipla !"}},
      {"a validated invoice takes 10 from a lot that says 5 went out",
       [this] {
         vdtest::change(dir_, schema::fac(), {{"NRFAC", "000003"}}, {{"STARE", V("V  ")}});
         vdtest::change(dir_, schema::facr(), {{"NRFAC", "000003"}}, {{"CANT", V::num(10, 3)}});
         vdtest::change(dir_, schema::lotm(), {{"NRTRAN", "P00001"}, {"CODMAT", "ALIM008"}},
                        {{"IESIRI", V::num(5, 3)}});
       },
       1,
       {"Lotul: P00001 D1   ALIM008         --> iesiri in lot:       5.000",
        "                                       suma iesiri  :      10.000"}},
      {"an invoice whose total is not its lines'",
       [this] {
         vdtest::change(dir_, schema::fac(), {{"NRFAC", "000001"}}, {{"VALINC", V::num(999, 2)}});
       },
       0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_NO_FATAL_FAILURE(c.plant());
    const Outcome r = run("", "/coer_gl");
    EXPECT_EQ(r.code, c.errors ? 1 : 0) << r.out << r.err << report_body();
    EXPECT_EQ(error_count(r.out), c.errors) << r.out;
    std::vector<std::string> lines;
    std::istringstream body(report_body());
    for (std::string l; std::getline(body, l);) {
      while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
      if (!l.empty()) lines.push_back(l);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_FALSE(shows(r.screens, vdremu::kMenuTitle)) << "no menu unattended";
  }
}

// A table cut to half its size, whose index then points past its end,
// ends the unattended check with exit code 1 and the table named in the
// report, instead of a walk that asks for the same broken step for ever
// (this test would then end it at its deadline).
TEST_F(VdremuTest, UnattendedGlobalCheckEndsOnATruncatedTable) {
  if (!checks_built()) GTEST_SKIP() << "the checks are not in this build";
  ASSERT_NO_FATAL_FAILURE(build());
  const std::filesystem::path facr = dir_ + "FACR.DBF";
  std::filesystem::resize_file(facr, std::filesystem::file_size(facr) / 2);
  Outcome r = run("", "/coer_gl");
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_TRUE(shows(r.out, "Verif.globala terminata cu erori")) << r.out;
  EXPECT_TRUE(shows(report_body(), "Fisier deteriorat: ")) << report_body();
  EXPECT_TRUE(shows(report_body(), "FACR.DBF")) << report_body();
  EXPECT_TRUE(shows(report_body(), "FACR.DBF: antetul numara 7 articole, fisierul contine ")) << report_body();
  EXPECT_TRUE(shows(report_body(), ": pagina 1024: cheia ")) << "in Romanian: " << report_body();
}

// A memo file the tables point into, damaged: its header garbled (the
// block size and the next free block overwritten), or cut after its
// header (every pointer past its end).  The global check reads every memo,
// those of the tables without indexes too (VDREMT's state), and names the
// file (exit 1); where it is the parameters' memo, the program says it
// cannot read them and stops before any check, and the report says why.
TEST_F(VdremuTest, TheGlobalCheckReadsEveryMemoAndNamesADamagedMemoFile) {
  if (!checks_built()) GTEST_SKIP() << "the checks are not in this build";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  const Case damages[] = {
      {"header garbled",
       [](const std::string& path) {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         for (int i = 0; i < 8; ++i) f.put(static_cast<char>(0x7F));
       }},
      {"cut after its header", [](const std::string& path) { std::filesystem::resize_file(path, 512); }},
  };
  for (const Case& c : damages) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(build());
    c.damage(dir_ + "TSTA.FPT");
    Outcome r = run("", "/coer_gl");
    EXPECT_EQ(r.code, 1) << r.out << r.err << report_body();
    EXPECT_TRUE(shows(report_body(), "Fisier deteriorat: TSTA.DBF: articolul ")) << report_body();
    EXPECT_TRUE(shows(report_body(), "TSTA.FPT: ")) << report_body();

    ASSERT_NO_FATAL_FAILURE(build());
    c.damage(dir_ + "STAT.FPT");
    r = run("", "/coer_gl");
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(shows(r.out, "Parametrii nu pot fi cititi: ")) << r.out;
    EXPECT_TRUE(shows(r.out, "STAT.FPT: ")) << r.out;
    EXPECT_TRUE(shows(report_body(), "Verificare coerenta globala neefectuata: Parametrii nu pot fi cititi: "))
        << report_body();
    EXPECT_FALSE(logged("Coerenta globala")) << "no check ran";
  }
}

// A package fetched by a run killed before it read it stays in the shared
// temporary folder under its station's code; that station's next start
// removes it, and leaves alone what another station may be fetching now.
TEST_F(VdremuTest, TheStartRemovesThePackageADeadRunOfItsStationFetched) {
  ASSERT_NO_FATAL_FAILURE(build());
  const std::string own = dir_ + "TMP/VDREM8E_01.UPD", other = dir_ + "TMP/VDREM8E_02.UPD",
                    shared = dir_ + "TMP/VDREM8E.UPD";
  for (const std::string& f : {own, other, shared}) std::ofstream(f) << "HUPD:";
  const Outcome r = run("", "/coer_gl");  // STATION is 01
  EXPECT_FALSE(std::filesystem::exists(own)) << r.out << r.err;
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_TRUE(std::filesystem::exists(shared)) << "not a station's copy";
}

// A "/coer_gl" that is not the whole argument is no switch: the menu comes
// up (the argument is a batch code nothing uses).
TEST_F(VdremuTest, OtherArgumentsStartTheMenu) {
  ASSERT_NO_FATAL_FAILURE(build());
  for (const char* arg : {"/coer_glx", "$"}) {
    SCOPED_TRACE(arg);
    Outcome r = run("Snap Esc Wait 0.5 Enter", arg);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(shows(r.screens, vdremu::kMenuTitle)) << r.screens;
  }
}

// The bars, the checks' pull-down with its separator as wide as its
// widest item, the recommendation window, and the viewer's message when
// no global check has run.
TEST_F(VdremuTest, MainMenuRecommendationsAndMissingReport) {
  ASSERT_NO_FATAL_FAILURE(build());
  ASSERT_NO_FATAL_FAILURE(hide_demo_utilities());
  Outcome r = run("Snap Enter Wait 0.5 Snap Esc Wait 0.3 Down Down Enter Wait 0.5 Snap Esc Wait 0.3 "
                  "Right Right Snap Right Snap Left Left Left Left Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 5u) << r.screens;
  EXPECT_TRUE(shows(screens[0], "│ Verificari │ Corectari │ Ordine │ e-Facturi │ Terminare ")) << screens[0];
  EXPECT_FALSE(shows(screens[0], "Utilitare"));
  EXPECT_TRUE(shows(screens[0], "│ - vizualizare ultima coerenta globala │")) << screens[0];
  std::string rule;
  for (int i = 0; i < 37; ++i) rule += "─";
  EXPECT_TRUE(shows(screens[0], "│ " + rule + " │")) << screens[0];
  EXPECT_TRUE(shows(screens[0], "│ - coerenta nomenclatoare ")) << screens[0];
  EXPECT_TRUE(shows(screens[1], "RECOMANDARI")) << screens[1];
  EXPECT_TRUE(shows(screens[1], "│ Inainte de VERIFICARI executati:")) << screens[1];
  EXPECT_TRUE(shows(screens[1], "│   Utilitare / Reindexare baza de date ")) << screens[1];
  EXPECT_FALSE(shows(screens[1], "vKROM")) << "a program this one does not have";
  EXPECT_TRUE(shows(screens[2], "Nu exista fisierul \"erori de coerenta globala\" ! ")) << screens[2];
  EXPECT_TRUE(shows(screens[3], "│ Recomandari ")) << screens[3];
  EXPECT_TRUE(shows(screens[3], "│ Recodificare coduri Articole │")) << screens[3];
  EXPECT_TRUE(shows(screens[3], "│ Stergeri documente ")) << screens[3];
  // The demo installs the e-invoice kinds U3 to U5.
  EXPECT_TRUE(shows(screens[4], "│ Coduri tarifare NC       │")) << screens[4];
  EXPECT_TRUE(shows(screens[4], "│ Unitati de masura UN/ECE │")) << screens[4];
}

// A recoding or correction that is abandoned answers false: the menu stays
// (only " Terminare " and Esc end the program).
TEST_F(VdremuTest, AbandonedCorrectionsKeepTheMenu) {
  ASSERT_NO_FATAL_FAILURE(build());
  Outcome r = run("Right Right Down Enter Wait 0.8 Esc Wait 0.8 Snap "
                  "Left Down Down Enter Wait 0.8 N Wait 0.8 Snap Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  for (const std::string& s : screens) EXPECT_TRUE(shows(s, "│ Verificari │ Corectari │ Ordine │")) << s;
}

// The last report is shown in the viewer under its title.
TEST_F(VdremuTest, ReportViewerShowsTheLastReport) {
  ASSERT_NO_FATAL_FAILURE(build());
  std::filesystem::create_directories(dir_ + "LISTE");
  std::ofstream(dir_ + "LISTE/COER.LST") << "Societatea:      DEMO\r\nCod articol: X este multiplu !\r\n";
  Outcome r = run("Down Down Enter Wait 0.5 Snap Enter Wait 0.3 Left Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(shows(r.screens, vdremu::kReportTitle)) << r.screens;
  EXPECT_TRUE(shows(r.screens, "Cod articol: X este multiplu !")) << r.screens;
}

// A "UU" command makes the " Utilitare " bar, its item named by the
// command; chosen and confirmed (" Nu " is offered first), it runs.  What
// it wrote over the screen is gone when the menu comes back.
TEST_F(VdremuTest, UtilityCommandsMakeTheirBar) {
  ASSERT_NO_FATAL_FAILURE(build());
  ASSERT_NO_FATAL_FAILURE(hide_demo_utilities());
  add_commands({{"UUTEST", "Proba utilitar", "SCROLL()\r\nDISPOUT('URMA UTILITARULUI')\r\nMEMOWRIT('util.txt', 'ran')"}});
  Outcome r = run("Left Left Snap Enter Wait 0.5 Left Enter Wait 1 Snap Right Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_GE(screens.size(), 1u) << r.screens;
  EXPECT_TRUE(shows(screens[0], "│ e-Facturi │ Utilitare │ Terminare ")) << screens[0];
  EXPECT_TRUE(shows(screens[0], "│ Proba utilitar │")) << screens[0];
  EXPECT_EQ(file("util.txt"), "ran") << r.screens;
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_FALSE(shows(screens[1], "URMA UTILITARULUI")) << screens[1];
  EXPECT_TRUE(shows(screens[1], "VDREMU V 8.E0.4")) << screens[1];
  EXPECT_TRUE(shows(screens[1], "\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91\xE2\x96\x91")) << screens[1];
}

// The recommendations' way to reindex: the demo's utility opens every
// table of the goods database alone and builds its indexes again; the
// tables stay sound and the database checks as before.
TEST_F(VdremuTest, TheRecommendedReindexingRuns) {
  ASSERT_NO_FATAL_FAILURE(build());
  const auto before = std::filesystem::last_write_time(dir_ + "NOMM.NTX");
  // Utilitare: the second item, " Nu " offered first; its closing message.
  Outcome r = run("Left Left Wait 0.3 Down Snap Enter Wait 0.5 Left Enter Wait 2 Snap Enter Wait 0.5 Right Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  EXPECT_TRUE(shows(screens[0], "│ Reindexare baza de date")) << screens[0];
  EXPECT_TRUE(shows(screens[1], "Reindexare terminata: 20 fisiere")) << screens[1];
  EXPECT_NE(std::filesystem::last_write_time(dir_ + "NOMM.NTX"), before) << "the index was built again";
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + "NOMM.DBF", {false, true}, &t).ok());
  ASSERT_TRUE(t->attach_index(dir_ + "NOMM.NTX").ok());
  EXPECT_TRUE(dbf::check(*t).empty());
}

// The ways an index is found damaged: garbage over its header, or emptied.
struct IndexDamage {
  const char* what;
  std::function<void(const std::string&)> damage;
  const char* said;  // what the check says of it
};
const std::vector<IndexDamage>& index_damages() {
  static const std::vector<IndexDamage> all = {
      {"garbage over the header",
       [](const std::string& path) {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         for (int i = 0; i < 64; ++i) f.put(static_cast<char>((i * 37 + 11) & 0xFF));
       },
       "nu este un index NTX (semnatura "},
      {"an empty file", [](const std::string& path) { std::filesystem::resize_file(path, 0); },
       "nu este un index NTX (mai scurt decat antetul)"},
  };
  return all;
}

// A damaged index file (64 bytes of garbage over its header, or emptied):
// the unattended global check names it and ends at 1 with its report
// written and nothing of its own left behind; the demo's reindex builds it
// again from the table, after which the check passes.  Each table the
// reindex opens is checked, and so are the keys of every record.
TEST_F(VdremuTest, ADamagedIndexIsNamedByTheCheckAndBuiltAgainByTheReindex) {
  if (!checks_built()) GTEST_SKIP() << "the checks are not in this build";
  for (const IndexDamage& c : index_damages()) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(build());
    c.damage(dir_ + "FACR.NTX");
    Outcome r = run("", "/coer_gl");
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(shows(r.out, "Indexul ")) << r.out;
    EXPECT_TRUE(shows(r.out, "FACR.NTX este deteriorat")) << r.out;
    EXPECT_EQ(count_of(r.out, "FACR.NTX este deteriorat"), 1) << "said once: " << r.out;
    EXPECT_TRUE(shows(r.out, c.said)) << r.out;
    EXPECT_TRUE(shows(report_body(), "FACR.NTX: " + std::string(c.said))) << report_body();
    EXPECT_TRUE(shows(report_body(), std::string(") ! ") + nl::kReindexRemedy)) << report_body();
    EXPECT_TRUE(exists("data/LISTE/COER.LST"));
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.rfind("COER", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP")
          << e.path();
    }
    r = run("Left Left Wait 0.3 Down Enter Wait 0.5 Left Enter Wait 2 Snap Enter Wait 0.5 Right Enter");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(shows(r.screens, "Reindexare terminata: 20 fisiere")) << r.screens;
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FACR.DBF", {false, true}, &t).ok());
    ASSERT_TRUE(t->attach_index(dir_ + "FACR.NTX").ok());
    EXPECT_TRUE(dbf::check(*t).empty());
    ASSERT_TRUE(t->close().ok());
    r = run("", "/coer_gl");
    EXPECT_EQ(r.code, 0) << r.out << r.err << report_body();
  }
}

// What a station killed in the middle of an add leaves in an index, which
// no walk in index order sees: a record missing from FACR.NTX, or its root
// page overwritten (keys pointing anywhere).  The global check names the
// index and ends at 1.
TEST_F(VdremuTest, TheGlobalCheckFindsWhatAKilledAddLeavesInAnIndex) {
  if (!checks_built()) GTEST_SKIP() << "the checks are not in this build";
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* reported;
  };
  const Case cases[] = {
      {"a record missing from the index",
       [this] {
         std::unique_ptr<dbf::Table> t;
         ASSERT_TRUE(dbf::Table::open(dir_ + "FACR.DBF", {true, false}, &t).ok());
         ASSERT_TRUE(t->go_bottom().ok());
         std::string image;
         ASSERT_TRUE(t->get_image(&image).ok());
         ASSERT_TRUE(t->append_blank().ok());
         ASSERT_TRUE(t->put_image(image).ok());
         ASSERT_TRUE(t->close().ok());
       },
       "nu are cheia"},
      {"512 random bytes over the root page",
       [this] {
         std::fstream f(dir_ + "FACR.NTX", std::ios::in | std::ios::out | std::ios::binary);
         unsigned char head[8] = {};
         f.read(reinterpret_cast<char*>(head), sizeof head);
         const uint32_t root = head[4] | head[5] << 8 | head[6] << 16 | static_cast<uint32_t>(head[7]) << 24;
         f.seekp(root);
         uint32_t x = 2463534242u;
         for (int i = 0; i < 512; ++i) {
           x ^= x << 13, x ^= x >> 17, x ^= x << 5;
           f.put(static_cast<char>(x & 0xFF));
         }
       },
       "FACR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_NO_FATAL_FAILURE(c.damage());
    const Outcome r = run("", "/coer_gl");
    EXPECT_EQ(r.code, 1) << r.out << r.err << report_body();
    EXPECT_TRUE(shows(report_body(), "Fisier deteriorat: ")) << report_body();
    EXPECT_TRUE(shows(report_body(), c.reported)) << report_body();
  }
}

// FACR cut to 40% of its size: the demo's reindex writes the count of the
// records left into its header (the repair road, and the only one) and
// says so; a whole table is not touched.
TEST_F(VdremuTest, TheReindexRepairsATableShorterThanItsHeader) {
  ASSERT_NO_FATAL_FAILURE(build());
  const std::string facr = dir_ + "FACR.DBF";
  std::filesystem::resize_file(facr, std::filesystem::file_size(facr) * 4 / 10);
  Outcome r = run("Left Left Wait 0.3 Down Enter Wait 0.5 Left Enter Wait 2 Snap Enter Wait 1 Snap Enter Wait 0.5 "
                  "Right Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(shows(r.screens, "Loturi de iesire trunchiat: 6 din 7 articole pierdute, antet corectat !")) << r.screens;
  EXPECT_TRUE(logged("Antet corectat la reindexare: ")) << "the event log keeps it";
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(facr, {false, false}, &t).ok());
  EXPECT_FALSE(t->count_repair().has_value()) << "the header is whole again";
  ASSERT_TRUE(t->attach_index(dir_ + "FACR.NTX").ok());
  EXPECT_TRUE(dbf::check(*t).empty());
  ASSERT_TRUE(t->close().ok());
}

// The global check chosen from the menu on a damaged index (64 bytes of
// garbage over its header, or emptied): each message naming the index
// waits for its key, the check stops at the phase that needs the index and
// says so, its report is written and shown, nothing of its own is left in
// the temporary folder, and the menu comes back; the program ends through
// " Terminare " as usual, not through the run-time error exit.
TEST_F(VdremuTest, TheGlobalCheckFromTheMenuNamesADamagedIndexAndGoesOn) {
  if (!checks_built()) GTEST_SKIP() << "the checks are not in this build";
  for (const IndexDamage& c : index_damages()) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(build());
    c.damage(dir_ + "FACR.NTX");
    // " - coerenta globala", "D" to run it; a key for each message about the
    // index and for the interruption; the report viewer left with Esc, the
    // menu with Esc and " Da ".
    Outcome r = run("Down Enter Wait 0.5 D Wait 2 Snap Enter Wait 1 Snap Enter Wait 1 Snap Enter Wait 1 Snap "
                    "Esc Wait 0.5 Snap Esc Wait 0.5 Snap Enter");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::vector<std::string> screens = screens_of(r.screens);
    ASSERT_EQ(screens.size(), 6u) << r.screens;
    EXPECT_TRUE(shows(screens[0], "Faza 1/7 -Coerenta unicitate coduri")) << screens[0];
    // The refusal whole on the bottom row, its remedy with it.
    EXPECT_TRUE(shows(screens[0], "Index FACR.NTX deteriorat ! Refaceti indecsii (Reindexare baza de date). ..."))
        << screens[0];
    EXPECT_TRUE(shows(screens[1], "Faza 2/7 -Stocuri")) << screens[1];
    EXPECT_TRUE(shows(screens[2], "Verificare coerenta globala intrerupta !...")) << screens[2];
    EXPECT_TRUE(shows(screens[3], vdremu::kReportTitle)) << screens[3];
    EXPECT_TRUE(shows(screens[3], "Fisier deteriorat: FACR.DBF")) << screens[3];
    EXPECT_TRUE(shows(screens[4], "│ Verificari │ Corectari │")) << screens[4];
    EXPECT_TRUE(shows(screens[5], "Sfirsit program ?")) << screens[5];
    const std::string body = report_body();
    EXPECT_TRUE(shows(body, "Fisier deteriorat: FACR.DBF")) << body;
    EXPECT_TRUE(shows(body, "Verificare coerenta globala intrerupta !")) << body;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      std::string name = e.path().filename().string();
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_FALSE(name.rfind("COER", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP")
          << e.path();
      EXPECT_NE(name, "ERROR.LOG") << e.path();
    }
  }
}

}  // namespace
}  // namespace vd::test

namespace vd::test {
namespace {

// Reaching "Modificare nr.receptii" through the " Ordine " bar runs the
// general command UO_REC: the demo's script says its one line on the
// bottom row and waits for a key there, and the menu comes back after it.
TEST_F(VdremuTest, TheReceiptRenumberingSaysItsOneLineUntilAKey) {
  ASSERT_NO_FATAL_FAILURE(build());
  Outcome r = run("Right Right Wait 0.5 Down Down Down Down Wait 0.3 Enter Wait 0.8 Snap "
                  "Enter Wait 0.5 Snap Esc Wait 0.3 Left Left Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_EQ(screens.size(), 2u) << r.screens;
  const std::string line = "Nu sint definite receptii de renumerotat. ...";
  const size_t at = screens[0].find(line);
  ASSERT_NE(at, std::string::npos) << screens[0];
  EXPECT_EQ(screens[0].find(line, at + 1), std::string::npos) << "one message\n" << screens[0];
  EXPECT_EQ(screens[0].find("Help   Fx   Esc"), std::string::npos) << "the line holds the bottom row\n" << screens[0];
  EXPECT_FALSE(shows(screens[1], "renumerotat")) << screens[1];
  EXPECT_TRUE(shows(screens[1], "│ Modificare nr.receptii       │")) << screens[1];
}

}  // namespace
}  // namespace vd::test
