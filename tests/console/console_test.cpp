// The console over the virtual terminal: waits on the test clock, the
// type-ahead buffer, the mouse, sound and the end.
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "platform/console/virtual_backend.h"

namespace con {
namespace {

class VirtualConsole : public ::testing::Test {
 protected:
  explicit VirtualConsole(ConsoleOptions opt = {}) {
    auto b = std::make_unique<VirtualBackend>();
    vt = b.get();
    console = std::make_unique<Console>(std::move(b), opt);
  }
  void script(std::string_view s) {
    std::string error;
    ASSERT_TRUE(vt->push_script(s, &error)) << error;
  }
  int64_t now() { return vt->fake_clock().now_ms(); }
  std::vector<int> read_all(unsigned mask = INKEY_ALL) {
    std::vector<int> keys;
    while (!vt->script_empty()) keys.push_back(console->inkey(Wait::forever(), mask));
    return keys;
  }

  VirtualBackend* vt;
  std::unique_ptr<Console> console;
};

TEST_F(VirtualConsole, TimeOutsPassOnTheTestClock) {
  EXPECT_EQ(console->inkey(Wait::none()), 0);
  EXPECT_EQ(now(), 0);
  EXPECT_EQ(console->inkey(Wait::seconds(1.5)), 0);
  EXPECT_EQ(now(), 1500);
  script("Wait 2, F4, Wait 0.25, Enter");
  EXPECT_EQ(console->inkey(Wait::seconds(0.5)), 0);
  EXPECT_EQ(now(), 2000);
  EXPECT_EQ(console->inkey(Wait::none()), 0);
  EXPECT_EQ(console->inkey(Wait::seconds(1.4)), 0);  // the key is due at 3500
  EXPECT_EQ(now(), 3400);
  EXPECT_EQ(console->inkey(Wait::seconds(1.7)), -3);
  EXPECT_EQ(now(), 3500);
  EXPECT_EQ(console->inkey(Wait::seconds(10)), K_ENTER);
  EXPECT_EQ(now(), 3750);
}

TEST_F(VirtualConsole, KeysArriveWhenTheirTimeComes) {
  script("Wait 2, F4, Wait 0.25, Enter");
  EXPECT_EQ(console->inkey(Wait::seconds(3)), -3);
  EXPECT_EQ(now(), 2000);
  EXPECT_EQ(console->inkey(Wait::forever()), K_ENTER);
  EXPECT_EQ(now(), 2250);
  EXPECT_EQ(console->lastkey(), K_ENTER);
  EXPECT_EQ(console->inkey(Wait::none()), 0);
  EXPECT_EQ(console->lastkey(), K_ENTER);  // a wait that ends empty keeps it
}

TEST_F(VirtualConsole, TheIdleHookSeesTheScreenAndMayAnswer) {
  console->screen().put(3, 5, "Salvati ? [D/N] :", 0x07);
  std::string seen;
  vt->set_idle_hook([&](VirtualBackend& b) {
    seen = b.shown_row(3);
    b.push_key('D');
  });
  EXPECT_EQ(console->inkey(Wait::forever()), 'D');
  EXPECT_EQ(seen.substr(5, 17), "Salvati ? [D/N] :");
}

TEST_F(VirtualConsole, AWaitNothingCanSatisfyFailsInsteadOfHanging) {
  EXPECT_THROW(console->inkey(Wait::forever()), ScriptExhausted);
  vt->set_idle_limit_ms(1000);
  int polls = 0;
  EXPECT_THROW(
      for (;;) {
        console->inkey(Wait::seconds(0.1));
        ++polls;
      },
      ScriptExhausted);
  EXPECT_LE(polls, 11);
}

TEST_F(VirtualConsole, StuffedKeysComeFirst) {
  script("Esc");
  console->keyboard("ab\r");
  console->stuff(K_CTRL_Y);
  EXPECT_EQ(console->nextkey(), 'a');
  EXPECT_EQ(console->inkey(Wait::none()), 'a');
  EXPECT_EQ(console->inkey(Wait::none()), 'b');
  EXPECT_EQ(console->inkey(Wait::none()), K_ENTER);
  EXPECT_EQ(console->inkey(Wait::none()), 537);
  EXPECT_EQ(console->lastkey(), 537);
  EXPECT_EQ(console->inkey(Wait::none()), K_ESC);
  console->keyboard("xy");
  console->keyboard("z");  // KEYBOARD replaces what was waiting
  EXPECT_EQ(console->inkey(Wait::none()), 'z');
  EXPECT_EQ(console->inkey(Wait::none()), 0);
}

// Keys typed before a question of the program's own are set aside, so the
// question reads only a key pressed after it appeared; put back, they come
// first again, in the order typed, before what was pressed meanwhile.
// Keys not arrived yet when the question appears are not typed ahead.
TEST_F(VirtualConsole, KeysSetAsideAnswerNothingAndComeBackFirstInOrder) {
  script("\"c\" Enter LeftClick@2:2 Wait 5 Esc \"d\"");
  console->keyboard("ab");
  {
    TypeaheadAside aside(*console);
    EXPECT_EQ(aside.kept(), 4u);
    EXPECT_EQ(console->inkey(Wait::seconds(1)), 0);
    EXPECT_EQ(now(), 1000);
    EXPECT_EQ(console->inkey(Wait::seconds(10)), K_ESC);  // the question's answer
    EXPECT_EQ(now(), 5000);
  }
  std::vector<int> after;
  while (int key = console->inkey(Wait::seconds(10))) after.push_back(key);
  EXPECT_EQ(after, (std::vector<int>{'a', 'b', 'c', K_ENTER, 'd'}));
}

TEST_F(VirtualConsole, NextKeyPeeksWithoutTakingOrWaiting) {
  script("Wait 1, F2");
  EXPECT_EQ(console->nextkey(), 0);
  EXPECT_EQ(now(), 0);
  vt->fake_clock().advance(1000);
  EXPECT_EQ(console->nextkey(), -1);
  EXPECT_EQ(console->nextkey(), -1);
  EXPECT_EQ(console->inkey(Wait::none()), -1);
}

TEST_F(VirtualConsole, MouseEventsBecomeKeysWithDoubleClicks) {
  script("LeftClick@3:4, Wait 0.2, LeftClick@3:4, LeftDown@3:4, Wait 1, LeftClick@3:4,"
         "LeftClick@3:5, RightClick@5:6, Wait 0.1, RightDown@5:6, Move@1:1, WheelUp@0:0, WheelDown@0:0");
  EXPECT_EQ(read_all(), (std::vector<int>{1002, 1003, 1006, 1003, 1002, 1002, 1003, 1002, 1003,
                                          1004, 1005, 1007, 1001, 1014, 1015}));
  EXPECT_EQ(console->mouse().row, 0);
  EXPECT_TRUE(console->mouse().right);
  EXPECT_FALSE(console->mouse().left);
}

TEST_F(VirtualConsole, MasksSkipUnwantedEvents) {
  script("Move@2:2, LeftClick@2:3, F3, RightClick@4:4");
  EXPECT_EQ(console->inkey(Wait::forever(), INKEY_KEYBOARD), -2);
  EXPECT_EQ(console->mouse().col, 3);  // skipped events still move the mouse
  EXPECT_EQ(console->inkey(Wait::forever(), INKEY_RDOWN), 1004);
  script("Enter");
  EXPECT_EQ(console->inkey(Wait::seconds(1), INKEY_LDOWN), 0);
  EXPECT_EQ(console->inkey(Wait::none()), K_ENTER);  // kept for a read that wants keys
}

class NoMouseConsole : public VirtualConsole {
 protected:
  NoMouseConsole() : VirtualConsole(quiet()) {}
  static ConsoleOptions quiet() {
    ConsoleOptions o;
    o.mouse = false;
    o.sound = false;
    return o;
  }
};

TEST_F(NoMouseConsole, MouseOffDropsMouseEventsAndSoundOffKeepsThePause) {
  script("LeftClick@1:1, Move@2:2, Esc");
  EXPECT_FALSE(console->mouse_present());
  EXPECT_EQ(console->inkey(Wait::forever()), K_ESC);
  console->tone(440, 0.5);
  EXPECT_TRUE(vt->tones().empty());
  EXPECT_EQ(now(), 500);
}

TEST_F(VirtualConsole, TonesSoundAndTakeTheirTime) {
  console->tone(349, 3 / 18.2);
  console->tone(300, 5 / 18.2);
  console->tone(0, 1);  // no frequency: only the pause
  EXPECT_EQ(vt->tones(), (std::vector<std::pair<int, int>>{{349, 165}, {300, 275}}));
  EXPECT_EQ(now(), 165 + 275 + 1000);
}

TEST_F(VirtualConsole, DrawingReachesTheTerminalOnRefresh) {
  Screen& s = console->screen();
  s.box({0, 0, 2, 9}, box_frame(Box::Single), 0x1F);
  s.put(1, 1, "Iesiri \xC7", 0x1E);
  s.set_cursor(1, 3);
  s.set_cursor_shape(CursorShape::Insert);
  console->dispbegin();
  console->refresh();
  EXPECT_EQ(vt->shown_row(1).substr(0, 3), "   ");
  console->dispend();
  const std::string top =
      "┌────────┐\n  0-9 W+/B, 10-79 W/N\n│Iesiri ă│\n  0 W+/B, 1-8 GR+/B, 9 W+/B, 10-79 W/N\n"
      "└────────┘\n  0-9 W+/B, 10-79 W/N\n\n  0-79 W/N\n";
  EXPECT_EQ(vt->dump(true).substr(0, top.size()), top);
  EXPECT_EQ(vt->cursor_row(), 1);
  EXPECT_EQ(vt->cursor_col(), 3);
  EXPECT_EQ(vt->cursor_shape(), CursorShape::Insert);
}

TEST_F(VirtualConsole, WriteMovesTheCursorAndSetColorsReturnsTheOldList) {
  EXPECT_EQ(console->set_colors("W+/B,N/W"), "W/N,N/W,N/N,N/N,N/W");
  console->screen().set_cursor(4, 78);
  console->write("abc");
  EXPECT_EQ(console->screen().cursor_col(), 81);
  EXPECT_EQ(console->screen().at(4, 79), (Cell{'b', 0x1F}));
}

TEST(VirtualConsoleSize, ATooSmallTerminalShowsAMessageUntilItGrows) {
  auto b = std::make_unique<VirtualBackend>(20, 70);
  VirtualBackend* vt = b.get();
  Console console(std::move(b));
  EXPECT_EQ(console.screen().rows(), 25);
  EXPECT_EQ(console.screen().cols(), 80);
  console.screen().put(0, 0, "Meniu", 0x07);
  console.refresh();
  EXPECT_NE(vt->dump().find("prea mica (70x20), necesar 80x25"), std::string::npos);
  vt->resize(30, 100);
  vt->push_key(K_ESC);
  EXPECT_EQ(console.inkey(Wait::forever()), K_ESC);
  EXPECT_EQ(vt->shown_row(0).substr(0, 5), "Meniu");
  EXPECT_EQ(vt->dump().find("prea mica"), std::string::npos);
}

TEST_F(VirtualConsole, TheEndGivesTheTerminalBackAndWritesLineText) {
  console->screen().put(0, 0, "x", 0x07);
  console->end("Sfirsit\n");
  EXPECT_TRUE(vt->ended());
  EXPECT_EQ(vt->line_text(), "Sfirsit\n");
  EXPECT_EQ(vt->shown_row(0).substr(0, 1), "x");  // drawn before the end
  console->screen().put(0, 0, "y", 0x07);
  console->refresh();
  EXPECT_EQ(vt->shown_row(0).substr(0, 1), "x");
  script("Enter");
  EXPECT_EQ(console->inkey(Wait::forever()), 0);
  console->end("again");
  EXPECT_EQ(vt->line_text(), "Sfirsit\n");
}

}  // namespace
}  // namespace con
