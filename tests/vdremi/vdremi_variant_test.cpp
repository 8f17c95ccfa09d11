// The main module's hooks for another program, through a probe program
// that takes its second argument as the utility program does: the
// unattended switch in any case, its outcome after the end entry, a
// pending journal refused before any work, "$" and a stored batch code
// with the menu, and no "9_" commands at the end.
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

class VariantProbeTest : public ProgramRunTest {
 protected:
  VariantProbeTest() { program_ = VARIANT_PROBE_PROGRAM; }
  bool exists(const std::string& rel) const { return fs::exists(root_ + "/" + rel); }
  std::string file(const std::string& rel) const { return read_file(root_ + "/" + rel); }
};

std::string opers_of(const std::vector<LogRow>& rows) {
  std::string s;
  for (const LogRow& r : rows) s += r.oper;
  return s;
}

TEST_F(VariantProbeTest, TheUnattendedSwitchRunsTheWorkAndEndsWithItsOutcome) {
  struct Case {
    const char* arg;
    const char* level;  // PROBE_LEVEL
    int code;
  };
  const std::vector<Case> cases = {{"/coer_gl", nullptr, 0}, {"/COER_GL", nullptr, 0}, {"/Coer_Gl", "1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    build();
    add_commands({{"9_Z", "Sfirsit", "MEMOWRIT('end.txt', 'end')"}});
    Outcome r = run("", c.arg, {{"PROBE_LEVEL", c.level}});
    EXPECT_EQ(r.code, c.code) << r.err << r.out;
    EXPECT_EQ(file("work.txt"), "ran T");
    EXPECT_FALSE(exists("end.txt")) << "no end commands";
    // The end entry, then the outcome's own as every end at level 1 logs.
    EXPECT_EQ(opers_of(log_rows()), c.code ? "<>!" : "<>");
    EXPECT_EQ(r.out.find("Verificare terminata cu erori.") != std::string::npos, c.code != 0) << r.out;
    std::filesystem::remove(root_ + "/work.txt");
  }
}

TEST_F(VariantProbeTest, APendingJournalStopsTheUnattendedRunBeforeAnyWork) {
  vdinit::Options o;
  o.pending_journal = true;
  build(o);
  Outcome r = run("", "/coer_gl");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.out.find("Incident in ultima op.de actualizare. Exista tranzactii jurnalizate !"), std::string::npos)
      << r.out;
  EXPECT_FALSE(exists("work.txt"));
  EXPECT_TRUE(exists("data/JURNAL/JURMARFA.JUR")) << "left for an interactive start";
}

// Anything else brings the menu: "$" is the troubleshooting mode, another
// text a batch code kept but not run.
TEST_F(VariantProbeTest, OtherArgumentsBringTheMenu) {
  struct Case {
    const char* arg;
    const char* seen;
  };
  const std::vector<Case> cases = {{"", "N:"}, {"$", "D:"}, {"abc", "N:ABC"}};
  build();
  add_commands({{"1_M", "Mod",
                 "#DECLARATII\n#SFIRSIT_DECLARATII\n#INITIALIZARI\n"
                 "MEMOWRIT('mode.txt', IIF(X_DEPANARE(), 'D', 'N') + ':' + M_IMPEXPC())"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    Outcome r = run("Snap Left Enter", c.arg);
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_NE(r.screens.find("Cataloage"), std::string::npos) << r.screens;
    EXPECT_EQ(file("mode.txt"), c.seen);
    EXPECT_FALSE(exists("work.txt"));
  }
}

}  // namespace
}  // namespace vd::test
