// Menu bars, pull-downs and buttons walked by keys and by mouse through
// the virtual terminal.
#include "ui/window/menu.h"

#include <gtest/gtest.h>

#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd::test {
namespace {

// Expected rows are compared as whole strings, so pad(n) shifts a frame to column n; for example,
// pad(26) puts the bar's left frame at column 26.
std::string pad(int n) { return std::string(static_cast<size_t>(n), ' '); }
// Repeats one byte n times so that a frame's top or bottom can be built to an exact width; line(7)
// spans the columns taken by "Fisiere".
std::string line(int n) { return std::string(static_cast<size_t>(n), '\xC4'); }

// Adds to the KindsTest terminal helpers a record of which commands ran, in order, so each test
// can check both what is shown and what was executed.
class Menus : public KindsTest {
 protected:
  // A pull-down command that notes its text when it runs.
  xb::Value noted(const std::string& text, int shortcut = 0) {
    // The block captures the label by value, so every command records its own text whenever it
    // runs and returns an empty value; tests that set no shortcut pass the default 0 through.
    return H_NEWPCMD(text, native_block([this, text](xb::Runtime&, std::span<xb::Value>) {
                       ran.push_back(text);
                       return xb::Value();
                     }),
                     {}, shortcut);
  }
  // Wraps commands as a script array, the form every H_NEW* constructor here takes for its items.
  xb::Value list(std::vector<xb::Value> cmds) { return xb::Value::array(std::move(cmds)); }

  // Fisiere (a pull-down with a separator), Documente (a pull-down) and
  // Iesire (a block that ends the bar).
  Window main_bar(Coord left = std::nullopt) {
    // Running this block records "Iesire" and returns false; in the key walk, that false becomes
    // the bar's result together with the choice {3, 0}.
    xb::Value quit = native_block([this](xb::Runtime&, std::span<xb::Value>) {
      ran.push_back("Iesire");
      return xb::Value(false);
    });
    // "Fisiere" holds a three-byte separator between its two commands, which the tests expect the
    // cursor to skip. "Iesire" is a block rather than a list, so it opens no pull-down. With no
    // left given, the bar is centred.
    return H_NEWMENUBAR("", 0, left, std::nullopt, {}, {},
                        list({H_NEWBCMD("Fisiere", list({noted("Deschidere"), H_NEWPCMD("\xC4\xC4\xC4"),
                                                          noted("Terminare")})),
                              H_NEWBCMD("Documente", list({noted("Intrari"), noted("Iesiri")})),
                              H_NEWBCMD("Iesire", quit)}));
  }

  // Labels appended by the commands in the order they ran; gtest builds a new fixture for every
  // test, so this starts empty each time.
  std::vector<std::string> ran;
};

// --- Menu bars ------------------------------------------------------------------------------

TEST_F(Menus, ABarIsCentredWithLinesBetweenItsCommands) {
  // The commands and their four frame bars take 1+7+1+9+1+6+1 = 26 columns, so the centred bar
  // spans columns 26 to 51 on rows 0 to 2.
  Window bar = main_bar();
  EXPECT_EQ(bar.rect(), (con::Rect{0, 26, 2, 51}));
  // The check runs while the bar is on screen, before the popup call below returns; keys queued
  // inside it are fed after it.
  then([&] {
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{
                              pad(26) + "\xDA" + line(7) + "\xC2" + line(9) + "\xC2" + line(3) + " X \xBF",
                              pad(26) + "\xB3" "Fisiere\xB3" "Documente\xB3" "Iesire\xB3",
                              pad(26) + "\xC0" + line(7) + "\xC1" + line(9) + "\xC1" + line(6) + "\xD9"}));
    // Column 26 holds the frame, so column 27 is the first letter of "Fisiere", which is selected.
    // Column 35 is the first letter of "Documente", which is not selected.
    EXPECT_EQ(attr(1, 27), palette_attr(C_SELECTED));
    EXPECT_EQ(attr(1, 35), palette_attr(C_NORMAL));
    // open mode: the first command's pull-down is open below it
    EXPECT_EQ(rows(4, 8), (std::vector<std::string>{pad(26) + "\xDA" + line(9) + " X \xBF",
                                                    pad(26) + "\xB3 Deschidere \xB3",
                                                    pad(26) + "\xB3 " + line(3) + "        \xB3",
                                                    pad(26) + "\xB3 Terminare  \xB3",
                                                    pad(26) + "\xC0" + line(12) + "\xD9"}));
    // Esc in the open pull-down ends the whole bar, so its pull-down rows are empty afterwards.
    keys("Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(bar).logical());
  // The pair is {command, option}; {1, 1} is "Fisiere" with "Deschidere", the two items
  // highlighted when Esc was pressed.
  EXPECT_EQ(menubar_choice(bar), (std::pair{1, 1}));
  EXPECT_EQ(trimmed_row(5), "");
}

TEST_F(Menus, ATitledBarJoinsItsLinesToTheTitleLine) {
  // Given top 2, left 4 and right 30, with the title "Meniu".
  Window bar = H_NEWMENUBAR("", 2, 4, 30, xb::Value("Meniu"), {},
                            list({H_NEWBCMD("Unu", constant_block(xb::Value())), H_NEWBCMD("Doi", constant_block(xb::Value()))}));
  EXPECT_EQ(bar.rect(), (con::Rect{2, 4, 6, 30}));  // the given right is wider than the commands
  no_mouse();
  then([&] {
    // The title is centred in the 25 inner columns: 10 spaces, then the 5 letters, then 10 spaces.
    EXPECT_EQ(rows(2, 6), (std::vector<std::string>{pad(4) + "\xDA" + line(25) + "\xBF",
                                                    pad(4) + "\xB3" + pad(10) + "Meniu" + pad(10) + "\xB3",
                                                    pad(4) + "\xC3" + line(3) + "\xC2" + line(21) + "\xB4",
                                                    pad(4) + "\xB3Unu\xB3" "Doi" + pad(18) + "\xB3",
                                                    pad(4) + "\xC0" + line(25) + "\xD9"}));
    EXPECT_EQ(attr(5, 9), palette_attr(C_NORMAL));  // the last command reaches the frame
    EXPECT_EQ(attr(5, 29), palette_attr(C_NORMAL));
    // With no mouse, the bottom row shows the key hints instead of buttons.
    EXPECT_EQ(trimmed_row(24), pad(17) + "Shift F1-ajutor, ENTER-acceptare, ESC-revenire");
    // End moves to "Doi"; because it has no pull-down, the choice reads {2, 0} after Esc.
    keys("End, Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(bar).logical());
  EXPECT_EQ(menubar_choice(bar), (std::pair{2, 0}));
}

TEST_F(Menus, OpenModeWalkByKeys) {
  Window bar = main_bar();
  keys("Down, Enter");  // the separator is skipped; Enter runs the command, the pull-down stays
  then([&] {
    EXPECT_EQ(ran, (std::vector<std::string>{"Terminare"}));
    // Rows 4 to 7 are the top frame, "Deschidere", the separator and "Terminare", so row 7 being
    // selected shows that Enter left the pull-down open.
    EXPECT_EQ(attr(7, 27), palette_attr(C_SELECTED));
    // Right moves to "Documente", whose pull-down opens under its column, 34.
    keys("Right");
  });
  then([&] {
    EXPECT_EQ(trimmed_row(5), pad(34) + "\xB3 Intrari \xB3");  // under "Documente"
    EXPECT_EQ(trimmed_row(7), pad(34) + "\xC0" + line(9) + "\xD9");
    EXPECT_EQ(trimmed_row(8), "");  // the first one is gone
    keys("Right, Right");  // past the plain "Iesire" back to the first
  });
  then([&] {
    EXPECT_EQ(trimmed_row(5), pad(26) + "\xB3 Deschidere \xB3");
    EXPECT_EQ(attr(1, 27), palette_attr(C_SELECTED));
    // Left from the first command goes to "Iesire"; Enter runs its block, which returns false and
    // ends the bar.
    keys("Left, Enter");
  });
  EXPECT_FALSE(H_POPUPWINDOW(bar).logical());
  EXPECT_EQ(ran, (std::vector<std::string>{"Terminare", "Iesire"}));
  EXPECT_EQ(menubar_choice(bar), (std::pair{3, 0}));
}

// The Enter exit key's block returns true, so the bar returns true with the choice recorded and no
// command running; ran stays empty in all three cases.
TEST_F(Menus, ABarWithEnterAsExitKeyEndsOnAChoiceByKeysOrMouse) {
  struct Case {
    const char* script;
    std::pair<int, int> choice;
    std::vector<std::string> ran;
  } cases[] = {
      {"Right, Down, Enter", {2, 2}, {}},  // the caller reads the choice
      {"Move@1:37, Wait 0.3, LeftClick@6:38", {2, 2}, {}},
      {"LeftClick@1:46", {3, 0}, {}},  // a plain command: its zone ends the bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Window bar = main_bar();
    // A fresh bar is built for each case, so the exit key is set again each time before its script
    // is fed.
    set_key_in(bar.exit_keys(), H_NEWKEY(13, "Enter      - Selectare", constant_block(xb::Value(true))));
    keys(c.script);
    EXPECT_TRUE(H_POPUPWINDOW(bar).logical());
    EXPECT_EQ(menubar_choice(bar), c.choice);
    EXPECT_EQ(ran, c.ran);
  }
}

// An exit key pressed while an open bar's pull-down runs: its action runs
// once, in the pull-down, and the bar ends with that action's result.
TEST_F(Menus, AnExitKeyInAnOpenPullDownRunsItsActionOnce) {
  Window bar = main_bar();
  int runs = 0;
  set_key_in(bar.exit_keys(), H_NEWKEY(27, "Esc        - Terminare program",
                                       native_block([&runs](xb::Runtime&, std::span<xb::Value>) {
                                         ++runs;
                                         return xb::Value(false);
                                       })));
  // Down moves within the already open pull-down, so Esc arrives while the pull-down is running.
  keys("Down, Esc");
  EXPECT_FALSE(H_POPUPWINDOW(bar).logical());
  EXPECT_EQ(runs, 1);
}

// A bar command given a prepare block, the fourth argument to H_NEWBCMD, starts closed; the test
// expects its items to be filled by that block before any pull-down is shown.
TEST_F(Menus, ClosedModePreparesAfterAThirdOfASecondWithoutKeys) {
  int prepared = 0;
  xb::Value items = list({});
  // The items array is captured by reference and filled through arr(), so "Lista" has commands
  // only after prepare has run once.
  xb::Value prepare = native_block([&](xb::Runtime&, std::span<xb::Value>) {
    ++prepared;
    items.arr() = {noted("Unu"), noted("Doi")};
    return xb::Value();
  });
  // Each call builds a new bar, so both halves of the test start from the closed state.
  auto make = [&] {
    return H_NEWMENUBAR("", 3, 10, std::nullopt, {}, {},
                        list({H_NEWBCMD("Lista", items, {}, prepare), H_NEWBCMD("Alta", list({noted("X")}))}));
  };
  // A key before the time-out only prepares; the next Enter opens.
  keys("Enter");
  then([&] {
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(trimmed_row(7), "");  // nothing opened
    keys("Enter");
  });
  then([&] {
    EXPECT_EQ(trimmed_row(8), pad(10) + "\xB3 Unu \xB3");
    keys("Esc");  // back to the bar
  });
  then([&] {
    EXPECT_EQ(trimmed_row(8), "");
    keys("Esc");
  });
  // The bar runs only here; the queued Enter keys and the checks are all consumed inside this
  // call, and the second Enter opens the list without preparing again.
  EXPECT_FALSE(H_POPUPWINDOW(make()).logical());
  EXPECT_EQ(prepared, 1);
  // Without keys the preparing happens on the time-out.
  prepared = 0;
  // Half a second passes the time-out, so prepare runs without a key. The first Enter then opens
  // the list, and the second reaches the exit key, giving {1, 1}.
  keys("Wait 0.5, Enter, Enter");
  Window bar = make();
  set_key_in(bar.exit_keys(), H_NEWKEY(13, "", constant_block(xb::Value(true))));
  EXPECT_TRUE(H_POPUPWINDOW(bar).logical());
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(menubar_choice(bar), (std::pair{1, 1}));
}

TEST_F(Menus, APullDownNearTheRightEdgeIsMovedLeft) {
  // The bar's frames take 7 columns from 70. "Cd"'s pull-down needs 1+15+1 = 17 columns, so it
  // cannot start under its command; it ends at column 79 and starts at 79-17+1 = 63.
  Window bar = H_NEWMENUBAR("", 0, 70, std::nullopt, {}, {},
                            list({H_NEWBCMD("Ab", list({noted("x")})),
                                  H_NEWBCMD("Cd", list({noted("Optiune lunga")}))}));
  keys("Right");
  then([&] {
    EXPECT_EQ(trimmed_row(5), pad(63) + "\xB3 Optiune lunga \xB3");
    // Rows are 80 columns wide, so the moved box touches the last column without being cut off.
    EXPECT_EQ(row(5).size(), 80u);
    EXPECT_EQ(text(5, 79, 1), "\xB3");
    keys("Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(bar).logical());
}

// --- Pull-downs and buttons ---------------------------------------------------------------------

TEST_F(Menus, APullDownIsLaidOutUnderItsTitle) {
  // The final 2 selects the second option at start; that is why row 9, "Doi trei", is highlighted
  // before any key.
  Window p = H_NEWPULLDOWN("", 5, 10, std::nullopt, xb::Value("Titlu"), {},
                           list({noted("Unu"), noted("Doi trei")}), 2);
  // The widest item, " Doi trei ", is 10 columns, plus two frames, giving columns 10 to 21. The
  // rows are frame, title, joint, two items and frame, giving rows 5 to 10.
  EXPECT_EQ(p.rect(), (con::Rect{5, 10, 10, 21}));
  then([&] {
    EXPECT_EQ(rows(5, 10), (std::vector<std::string>{pad(10) + "\xDA" + line(7) + " X \xBF",
                                                     pad(10) + "\xB3  Titlu   \xB3",
                                                     pad(10) + "\xC3" + line(10) + "\xB4",
                                                     pad(10) + "\xB3 Unu      \xB3",
                                                     pad(10) + "\xB3 Doi trei \xB3",
                                                     pad(10) + "\xC0" + line(10) + "\xD9"}));
    EXPECT_EQ(attr(9, 12), palette_attr(C_SELECTED));
    // Up reaches "Unu", Enter runs it and leaves the pull-down open, and Esc ends it with choice
    // 1.
    keys("Up, Enter, Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(p).logical());
  EXPECT_EQ(ran, (std::vector<std::string>{"Unu"}));
  EXPECT_EQ(pulldown_choice(p), 1);
  Window centred = H_NEWPULLDOWN("", std::nullopt, std::nullopt, 60, {}, {}, list({noted("Abc")}));
  // " Abc " plus frames is 7 columns, so with right 60 the left edge is 54.
  EXPECT_EQ(centred.rect(), (con::Rect{11, 54, 13, 60}));  // ends at the right given
}

TEST_F(Menus, SeparatorsAreSkippedAndALoneCommandBeeps) {
  Window p = H_NEWPULLDOWN("", 2, 2, std::nullopt, {}, {},
                           list({H_NEWPCMD("---"), noted("Singura"), H_NEWPCMD(" \xC4\xC4 ")}), 2);
  keys("Down, Up, Home, End, Move@3:5, Move@4:5, Esc");
  EXPECT_FALSE(H_POPUPWINDOW(p).logical());
  EXPECT_EQ(count_tones(150), 2);
  EXPECT_EQ(pulldown_choice(p), 2);
  // Separators are text made only of dashes or the line byte, with spaces around them; mixed text
  // and the empty string are not separators.
  EXPECT_TRUE(is_separator("  -- ") && is_separator("\xC4") && !is_separator("-x") && !is_separator(""));
}

TEST_F(Menus, AShortcutChoosesAtOnceButOnlyOncePerRun) {
  Window p = H_NEWPULLDOWN("", 2, 2, std::nullopt, {}, {},
                           list({noted("Adaugare", 'A'), noted("Stergere", 'S')}));
  keys("\"s\", \"S\", \"A\", Esc");
  EXPECT_FALSE(H_POPUPWINDOW(p).logical());
  EXPECT_EQ(ran, (std::vector<std::string>{"Stergere"}));
  EXPECT_EQ(count_tones(150), 2);  // the second shortcut and the lower-case key mean nothing
  // Negative shortcuts are used here; the test expects F5 to choose the second command.
  Window q = H_NEWPULLDOWN("", 2, 2, std::nullopt, {}, {}, list({noted("Unu", -3), noted("Doi", -4)}));
  set_key_in(q.exit_keys(), H_NEWKEY(13, "", constant_block(xb::Value(true))));
  keys("F5");
  EXPECT_TRUE(H_POPUPWINDOW(q).logical());
  EXPECT_EQ(pulldown_choice(q), 2);
}

TEST_F(Menus, PullDownMouseAndEmptyLists) {
  // The pull-down's rows are the frame at row 2, "Unu" at row 3 and "Doi" at row 4.
  Window p = H_NEWPULLDOWN("", 2, 2, std::nullopt, {}, {}, list({noted("Unu"), noted("Doi")}));
  keys("LeftClick@4:6, Wait 0.3, LeftClick@2:6");  // a command runs; then the close box
  EXPECT_FALSE(H_POPUPWINDOW(p).logical());
  EXPECT_EQ(ran, (std::vector<std::string>{"Doi"}));
  Window empty = H_NEWPULLDOWN("", 2, 2, std::nullopt, {}, {}, list({}));
  // An empty list returns false at once with one tone.
  EXPECT_FALSE(H_POPUPWINDOW(empty).logical());
  EXPECT_EQ(count_tones(150), 1);
}

TEST_F(Menus, AButtonShowsOneCommandAndChangesItWithTheArrows) {
  // The box is as wide as its widest command, " Euro " at 6 columns, so it spans columns 30 to 35
  // on the single row 12.
  Window b = H_NEWBUTTON("", std::nullopt, 30, std::nullopt, {}, {}, list({noted("Lei"), noted("Euro")}));
  EXPECT_EQ(b.rect(), (con::Rect{12, 30, 12, 35}));
  set_key_in(b.exit_keys(), H_NEWKEY(13, "", constant_block(xb::Value(true))));
  then([&] {
    EXPECT_EQ(text(12, 30, 6), " Lei  ");
    keys("Down");
  });
  then([&] {
    EXPECT_EQ(text(12, 30, 6), " Euro ");
    keys("Enter");
  });
  EXPECT_TRUE(H_POPUPWINDOW(b).logical());
  EXPECT_EQ(pulldown_choice(b), 2);
}

// --- Help and batch -------------------------------------------------------------------------------

TEST_F(Menus, TheNavigationPageFitsTheMenu) {
  // The expected navigation lines are kept as built strings because several cases below share
  // them.
  const std::string lr = "\x1A , \x1B      - comanda dreapta, stinga";
  const std::string ud = "\x18 , \x19      - optiune sus, jos";
  Window open_bar = main_bar();
  Window plain = main_bar();
  // Replacing W_PARAMS with {3, 0} makes the same bar give the help of a bar without pull-downs,
  // as the expected lines show.
  plain.set(W_PARAMS, xb::Value::array({xb::Value::num(3), xb::Value::num(0)}));
  // An empty list with a prepare block gives a closed-mode bar, whose Enter line reads "meniu".
  Window closed = H_NEWMENUBAR("", 0, 0, std::nullopt, {}, {},
                               list({H_NEWBCMD("A", list({}), {}, constant_block(xb::Value()))}));
  Window pull = H_NEWPULLDOWN("", 2, 2, std::nullopt, {}, {}, list({noted("x")}));
  struct Case {
    Window w;
    bool in_menu;
    std::vector<std::string> lines;
  } cases[] = {
      {open_bar, false, {lr, ud, "Home, End  - prima, ultima optiune", "Enter      - acceptare comanda+optiune"}},
      {plain, false, {lr, "Home, End  - prima, ultima comanda", "Enter      - acceptare comanda"}},
      {closed, false, {lr, "Home, End  - prima, ultima comanda", "Enter      - meniu"}},
      {open_bar, true, {lr, "Enter      - meniu"}},
      {plain, true, {lr, "Enter      - acceptare comanda"}},
      {pull, false, {ud, "Home, End  - prima, ultima optiune", "Enter      - acceptare optiune"}},
  };
  for (const Case& c : cases) {
    // in_menu selects the shorter page and the title ending "in meniu".
    Window m = WINHLPMENU(c.w, c.in_menu);
    EXPECT_EQ(m.text(W_TITLE), c.in_menu ? "Taste de navigare si selectare in meniu"
                                         : "Taste de navigare si selectare");
    EXPECT_EQ(message_lines(m), c.lines);
    EXPECT_FALSE(H_ISFUNCKEY(m, -10));
  }
}

TEST_F(Menus, ShiftF1InABarShowsItsHelpPages) {
  Window bar = main_bar();
  keys("Shift-F1");
  then([&] {
    std::string all;
    // The 25 rows are joined so the search does not depend on where the help menu is placed.
    for (int r = 0; r < 25; ++r) all += row(r);
    EXPECT_NE(all.find("Taste de iesire"), std::string::npos);
    EXPECT_NE(all.find("Taste de navigare"), std::string::npos);
    // Down picks the second page, the navigation keys, which is then shown with its title on row
    // 9.
    keys("Down, Enter");
  });
  then([&] {
    EXPECT_NE(row(9).find("Taste de navigare si selectare"), std::string::npos);
    keys("Esc, Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(bar).logical());
}

TEST_F(Menus, NothingWaitsInBatchMode) {
  // In batch mode, both popups return false without any keys being queued.
  batch(true);
  EXPECT_FALSE(H_POPUPWINDOW(main_bar()).logical());
  EXPECT_FALSE(H_POPUPWINDOW(H_NEWPULLDOWN("", 2, 2, std::nullopt, {}, {}, list({noted("x")}))).logical());
}

TEST_F(Menus, ScriptsBuildAndRunMenus) {
  // W must be public for the script text to see it; it is released at the end.
  rt.make_public("W");
  rt.exec("W := H_NEWPULLDOWN('', 1, 1, , , 'Alege', , {H_NEWPCMD('Unu'), H_NEWPCMD('Doi', , , 68)}, {1})");
  rt.eval("H_SETEXITKEY(W, H_NEWKEY(13, '', {|| .T.}))");
  keys("\"D\"");  // the shortcut of the second command
  EXPECT_TRUE(rt.eval("H_POPUPWINDOW(W)").logical());
  // The choice, as seen by a script reading the window array, is 2.
  EXPECT_EQ(rt.eval("W[13][1]").n(), 2);
  keys("Esc");
  // The comma expression assigns the bar and runs it in one evaluation; the Esc queued just before
  // ends it with false.
  EXPECT_FALSE(rt.eval("RUNMENUBAR_TEST := H_NEWMENUBAR('', 1, , , , , , {H_NEWBCMD('Unu', {H_NEWPCMD('x')})}, {1, 0}), "
                       "H_POPUPWINDOW(RUNMENUBAR_TEST)").logical());
  rt.release("W");
}

}  // namespace
}  // namespace vd::test
