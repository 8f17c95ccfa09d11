// Two stations of the real program on one demo: the second closes the
// month while the first, started before, still shows it; the first is
// then refused what would write into the closed month (the same
// initialisation, the journal's extraction, the declaration) and moves to
// the new period.
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "tests/support/keyed_station.h"
#include "tests/vdremt/vdremt_fixture.h"

namespace vd::test {
namespace {

class VdremtPeriodStationsTest : public VdremtRunTest {
 protected:
  // A station run in the background on its own key script and screen
  // dump, on the real clock.
  pid_t start(const std::string& station, const std::string& keys) {
    return vdtest::start_keyed_station(program_, root_, dir_, station, keys);
  }
  std::string screens(const std::string& station) { return file(station + ".screens"); }

  // The exit code; a station still running after two minutes is killed.
  static int finish(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 1200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// Station 01 shows its menu, waits while 07 closes the month, then asks
// for something that would write into the closed month: the refusal comes
// before any question, names both periods, and the station moves on to
// the new period.  Neither station extracts or closes the month twice.
TEST_F(VdremtPeriodStationsTest, AStationThatMissedTheCloseDoesNotWriteIntoTheClosedMonth) {
  // Init. > "Initializare perioada urmatoare" (below "Perioade"), " Da "
  // to the command, to the closing check and to the confirmation.
  const std::string init = "Down Enter Wait 0.5 Left Enter Wait 1 ";
  const std::string close = init + "Left Enter Wait 1 Left Enter Wait 3 Snap ";
  struct Case {
    const char* name;
    std::string keys;  // station 01's, after the close
  };
  const Case cases[] = {
      {"the same initialisation", "Down Enter Wait 1 Snap"},
      // Sit.TVA > "Jurnal de vanzari" > operation 01.
      {"the sales journal's extraction", "Right Enter Wait 0.5 Down Enter Wait 1 Snap"},
      // Declaratii > "Declaratia 300-TVA" > operation 01.
      {"the VAT declaration", "Right Right Enter Wait 0.5 Down Enter Wait 1 Snap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(build());
    for (const char* s : {"01", "07"}) std::filesystem::remove(root_ + "/" + s + ".screens");
    const pid_t first = start("01", "Wait 1 Snap Wait 25 " + c.keys);
    for (int i = 0; i < 600 && screens("01").find("=== screen") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(screens("01").find("=== screen"), std::string::npos) << file("01.err");
    const pid_t second = start("07", close);
    EXPECT_GE(finish(second), 0);
    const std::string closed = screens("07");
    EXPECT_EQ(closed.find("pe alta statie"), std::string::npos) << closed;
    EXPECT_GE(finish(first), 0);
    const std::vector<std::string> seen = screens_of(screens("01"));
    ASSERT_GE(seen.size(), 2u) << screens("01");
    const std::string& last = seen.back();
    EXPECT_NE(last.find("Perioada decembrie 2026 inchisa pe alta statie. Curenta: ianuarie 2027"), std::string::npos)
        << last;
    EXPECT_EQ(last.find("Executati ?"), std::string::npos) << "refused before the question\n" << last;
    // The status line names the new period, the one station 07 moved to.
    EXPECT_NE(last.find("DEMO COMERT / ianuarie 2027"), std::string::npos) << last;
    int initialisations = 0, written = 0;
    for (const LogRow& r : log_rows()) {
      if (r.text == "Initializare perioada") ++initialisations;
      if (r.text.find("Extragere") != std::string::npos || r.text.find("Calcul decont") != std::string::npos)
        ++written;
    }
    EXPECT_EQ(initialisations, 1);
    EXPECT_EQ(written, 0) << "no extraction or declaration of the closed month";
  }
}

// Unattended, the initialisation answers its questions " Nu ": nothing
// is done, and the run says so with its exit code.
TEST_F(VdremtPeriodStationsTest, AnUnattendedInitialisationThatDidNothingFails) {
  ASSERT_NO_FATAL_FAILURE(build());
  Outcome r = run("", "IPER");
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  int initialisations = 0;
  for (const LogRow& l : log_rows())
    if (l.text == "Initializare perioada") ++initialisations;
  EXPECT_EQ(initialisations, 1) << "the attempt is in the log";
}

}  // namespace
}  // namespace vd::test
