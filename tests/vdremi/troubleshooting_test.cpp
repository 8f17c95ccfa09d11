// The troubleshooting mode on the real program: a station started with "$"
// holds the state table alone for as long as it runs, through the main
// menu's closing of every table, so that no other station starts
// meanwhile; when another station has the table open, the start says
// "Setare abandonata!" and the mode is not set.  The developer tools show
// which: their pull-down offers "Anuleaza $" in the mode, "Seteaza $"
// outside it.
#include <atomic>
#include <thread>

#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

bool shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// Ctrl F5 with the developer password, the tools' pull-down snapped.
const char* const kTools = "Ctrl-F5 \"TAINA\" Enter Wait 0.5 Snap Esc Wait 0.5 ";

class Troubleshooting : public VdremiTest {
 protected:
  void SetUp() override {
    VdremiTest::SetUp();
    build();
    set_developer_password("TAINA");
  }

  // Whether another station (this process) can open the state table now.
  dbf::Status open_state_elsewhere() {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir_ + "STAT.DBF", {false, true}, &t);
    if (t) (void)t->close();
    return s;
  }
};

TEST_F(Troubleshooting, TheDollarStationHoldsTheStateTableAloneWhileItRuns) {
  // Another station tries to open the state table all along the run; the
  // run waits at the main menu in real time, after the menu closed every
  // table at least once.  Then Enter on the tools' first item switches the
  // mode off, and the tools offer to set it again.
  std::atomic<bool> running{true}, refused{false};
  std::thread other([&] {
    while (running) {
      if (open_state_elsewhere().code() == dbf::Status::kLocked) refused = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const std::string keys = std::string(kTools) + "Wait 2 Ctrl-F5 Wait 0.5 Enter Wait 0.5 " +
                           "Ctrl-F5 Wait 0.5 Snap Esc Wait 0.5 Left Enter";
  Outcome r = run(keys, "$", {{"VDREM_REAL_CLOCK", "1"}});
  running = false;
  other.join();
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  EXPECT_TRUE(refused) << "no other station may open the state table meanwhile";
  EXPECT_FALSE(shows(r.screens, "Setare abandonata!")) << r.screens;
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_EQ(s.size(), 2u) << r.screens;
  EXPECT_TRUE(shows(s[0], "Instrumente de dezvoltare")) << s[0];
  EXPECT_TRUE(shows(s[0], "Anuleaza $")) << s[0];
  EXPECT_TRUE(shows(s[1], "Seteaza $")) << "Enter ran the pull-down's item\n" << s[1];
  EXPECT_TRUE(open_state_elsewhere().ok()) << "the end lets it go";
}

TEST_F(Troubleshooting, AnotherStationHoldingTheStateTableLeavesTheModeUnset) {
  std::unique_ptr<dbf::Table> held;
  ASSERT_TRUE(dbf::Table::open(dir_ + "STAT.DBF", {false, true}, &held).ok());
  Outcome r = run(std::string("Snap Wait 3 ") + kTools + "Left Enter", "$");
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_EQ(s.size(), 2u) << r.screens;
  EXPECT_TRUE(shows(s[0], "Setare abandonata!")) << "said at start\n" << s[0];
  EXPECT_TRUE(shows(s[1], "Seteaza $")) << "the mode is off\n" << s[1];
  EXPECT_FALSE(shows(s[1], "Anuleaza $")) << s[1];
  ASSERT_TRUE(held->close().ok());
}

}  // namespace
}  // namespace vd::test
