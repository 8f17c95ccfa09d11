// List windows: layout, painting, the moves of the current row and the run
// loop, through the virtual terminal.
#include "ui/browse/list.h"

#include <gtest/gtest.h>

#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd::test {
namespace {

std::string pad(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string line(int n) { return std::string(static_cast<size_t>(n), '\xC4'); }

class Lists : public KindsTest {
 protected:
  Lists() { no_mouse(); }

  // Two columns: a name ("rand" + row) and the row times ten.
  xb::Value columns() {
    xb::Value name = native_block([](xb::Runtime&, std::span<xb::Value> a) {
      return xb::Value("rand" + std::to_string(static_cast<int>(a[0].n())));
    });
    xb::Value amount = native_block([](xb::Runtime&, std::span<xb::Value> a) { return xb::Value::num(a[0].n() * 10); });
    return xb::Value::array({H_NEWLCOLUMN(xb::Value("Nume    "), name), H_NEWLCOLUMN(xb::Value("Suma"), amount, xb::Value("9999"))});
  }
  // A list of n rows at rows 2 .. bottom, left 10, with Enter and Esc.
  Window list(int n, int bottom, xb::Value pos = {}) {
    if (pos.is_nil()) pos = xb::Value::array({xb::Value(), xb::Value(), xb::Value::num(n)});
    Window w = H_NEWLISTWINDOW("", 2, 10, bottom, {}, {}, columns(), pos);
    kind::set_exit_key(w, 13, "Enter      - alegere", xb::Value(true));
    kind::set_exit_key(w, 27, "Esc        - Revenire", xb::Value(false));
    return w;
  }
  int beeps() { return count_tones(150); }
  std::pair<int, int> at(const Window& w) { return {list_pos(w).row, list_pos(w).line}; }
};

TEST_F(Lists, ColumnsHeadingsAndTheCurrentLineAreDrawn) {
  Window w = list(3, 8);
  EXPECT_EQ(w.rect(), (con::Rect{2, 10, 8, 24}));
  EXPECT_EQ(list_visible(w), 3);
  then([&] {
    EXPECT_EQ(rows(2, 8), (std::vector<std::string>{
                              pad(10) + "\xDA" + line(8) + "\xC2" + line(4) + "\xBF",
                              pad(10) + "\xB3Nume    \xB3Suma\xB3",
                              pad(10) + "\xC3" + line(8) + "\xC1" + line(4) + "\xB4",
                              pad(10) + "\xB3rand1      10\xB3",
                              pad(10) + "\xB3rand2      20\xB3",
                              pad(10) + "\xB3rand3      30\xB3",
                              pad(10) + "\xC0" + line(13) + "\xD9"}));
    EXPECT_EQ(attr(5, 11), palette_attr(C_SELECTED));
    EXPECT_EQ(attr(6, 11), palette_attr(C_NORMAL));
    EXPECT_NE(row(24).find("Shift F1-ajutor, ENTER-acceptare, ESC-revenire"), std::string::npos);
    keys("Down, Down");
    then([&] {
      EXPECT_EQ(attr(7, 11), palette_attr(C_SELECTED));
      EXPECT_EQ(attr(5, 11), palette_attr(C_NORMAL));
      keys("Enter");
    });
  });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(at(w), (std::pair{3, 3}));
}

// 100 rows, 10 visible lines: each case starts on row 1, line 1.
TEST_F(Lists, MovesKeepTheCurrentRowAndItsLine) {
  struct Case {
    std::vector<void (*)(const Window&)> moves;
    std::pair<int, int> pos;
    int beeps;
  } cases[] = {
      {{HL_UP}, {1, 1}, 1},
      {{HL_DOWN, HL_DOWN}, {3, 3}, 0},
      {{HL_END}, {100, 9}, 0},
      {{HL_END, HL_DOWN}, {100, 9}, 1},
      {{HL_END, HL_HOME}, {1, 1}, 0},
      {{HL_PGDN}, {11, 1}, 0},
      {{HL_PGDN, HL_PGUP}, {1, 1}, 0},
      {{HL_PGDN, HL_DOWN, HL_PGUP}, {1, 1}, 0},
      {{HL_PGDN, HL_PGDN, HL_DOWN, HL_PGUP}, {11, 1}, 0},
      {{HL_END, HL_PGDN}, {100, 9}, 1},
      {{HL_END, HL_UP, HL_UP}, {98, 7}, 0},
      {{HL_PGUP, HL_HOME}, {1, 1}, 2},
  };
  for (const Case& c : cases) {
    Window w = list(100, 15);
    ASSERT_EQ(list_visible(w), 10);
    H_CREATEWINDOW(w);
    const int before = beeps();
    for (auto move : c.moves) move(w);
    EXPECT_EQ(at(w), c.pos) << "case " << (&c - cases);
    EXPECT_EQ(beeps() - before, c.beeps) << "case " << (&c - cases);
    H_DESTROYWINDOW(w);
  }
}

TEST_F(Lists, EndScrollsTheLastRowOntoTheLastLineButOne) {
  Window w = list(100, 15);
  H_CREATEWINDOW(w);
  HL_END(w);
  EXPECT_EQ(trimmed_row(5), pad(10) + "\xB3rand92    920\xB3");
  EXPECT_EQ(trimmed_row(13), pad(10) + "\xB3rand100  1000\xB3");
  EXPECT_EQ(attr(13, 11), palette_attr(C_SELECTED));
  EXPECT_EQ(trimmed_row(14), pad(10) + "\xB3" + pad(13) + "\xB3");
  H_DESTROYWINDOW(w);
}

TEST_F(Lists, DownOnTheLastRowAtTheBottomLeavesAnEmptyLine) {
  Window w = list(4, 8, xb::Value::array({xb::Value::num(3), xb::Value::num(3), xb::Value::num(4)}));
  H_CREATEWINDOW(w);
  HL_DOWN(w);
  EXPECT_EQ(at(w), (std::pair{4, 3}));
  HL_DOWN(w);
  EXPECT_EQ(at(w), (std::pair{4, 2}));
  EXPECT_EQ(trimmed_row(6), pad(10) + "\xB3rand4      40\xB3");
  EXPECT_EQ(trimmed_row(7), pad(10) + "\xB3" + pad(13) + "\xB3");
  H_DESTROYWINDOW(w);
}

TEST_F(Lists, OutOfRangePositionsAreCorrected) {
  struct Case {
    xb::Value given;
    std::vector<int> pos;
  } cases[] = {
      {xb::Value(), {0, 0, 0}},
      {xb::Value::array({xb::Value(), xb::Value(), xb::Value::num(-4)}), {0, 0, 0}},
      {xb::Value::array({xb::Value(), xb::Value(), xb::Value::num(5)}), {1, 1, 5}},
      {xb::Value::array({xb::Value::num(9), xb::Value::num(9), xb::Value::num(5)}), {5, 3, 5}},
      // Row 4 goes down a line: row 5 alone would leave the last line empty.
      {xb::Value::array({xb::Value::num(4), xb::Value(), xb::Value::num(5)}), {4, 2, 5}},
  };
  for (const Case& c : cases) {
    Window w = H_NEWLISTWINDOW("", 2, 10, 8, {}, {}, columns(), c.given);
    const ListPos p = list_pos(w);
    EXPECT_EQ((std::vector<int>{p.row, p.line, p.count}), c.pos);
  }
}

// A list opened on a later row shows every row when all fit, and
// otherwise keeps that row and fills the window (10 visible lines).
TEST_F(Lists, OpensWithTheRowsAboveTheCurrentOneWhereTheyFit) {
  struct Case {
    int count, row;
    std::pair<int, int> pos;
    const char* first_line;
  } cases[] = {
      {2, 2, {2, 2}, "rand1"},       // all fit: from the first row
      {10, 10, {10, 10}, "rand1"},   // exactly a window
      {100, 100, {100, 10}, "rand91"},  // the last row on the last line
      {100, 95, {95, 5}, "rand91"},
      {100, 40, {40, 1}, "rand40"},  // rows enough below: kept on its line
  };
  for (const Case& c : cases) {
    Window w = list(c.count, 15, xb::Value::array({xb::Value::num(c.row), xb::Value::num(1), xb::Value::num(c.count)}));
    H_CREATEWINDOW(w);
    EXPECT_EQ(at(w), c.pos) << c.count << "/" << c.row;
    EXPECT_EQ(text(5, 11, 6), kind::fit(c.first_line, 6)) << c.count << "/" << c.row;
    H_DESTROYWINDOW(w);
  }
}

TEST_F(Lists, AnEmptyListBeepsOnEveryMoveAndEnterStillEnds) {
  Window w = list(0, 8);
  then([&] {
    for (int r = 5; r <= 7; ++r) EXPECT_EQ(attr(r, 11), palette_attr(C_NORMAL));
    keys("Down, Up, Home, End, PgDn, PgUp, Enter");
  });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(beeps(), 6);
  EXPECT_EQ(at(w), (std::pair{0, 0}));
}

TEST_F(Lists, EscEndsWithFalseAndOtherKeysBeep) {
  Window w = list(3, 8);
  keys("x, Down, Esc");
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(at(w), (std::pair{2, 2}));
}

// Lines 5 .. 7 hold rows 1 .. 3 (list(3, 8)); a click moves, a double
// click chooses, the wheel moves by one, the close box ends with .F.
TEST_F(Lists, TheMouseMovesAndChooses) {
  vt->set_mouse(true);
  H_MSTART();
  const struct {
    const char* keys;
    bool result;
    std::pair<int, int> pos;
  } cases[] = {
      {"LeftClick@7:12, Wait 0.5, Enter", true, {3, 3}},
      {"DoubleClick@6:12", true, {2, 2}},
      {"WheelDown@6:12, WheelDown@6:12, WheelUp@6:12, Enter", true, {2, 2}},
      {"LeftClick@7:12, Wait 0.5, Esc", false, {3, 3}},
      {"LeftClick@20:60, Wait 0.5, DoubleClick@20:60, Wait 0.5, Down, Esc", false, {2, 2}},  // outside: nothing
  };
  for (const auto& c : cases) {
    Window w = list(3, 8);
    keys(c.keys);
    EXPECT_EQ(H_POPUPWINDOW(w).logical(), c.result) << c.keys;
    EXPECT_EQ(at(w), c.pos) << c.keys;
  }
}

TEST_F(Lists, ShiftF1ShowsTheNavigationKeys) {
  Window w = list(3, 8);
  std::vector<std::string> seen;
  keys("Shift+F1");
  then([&] {
    for (int r = 0; r < 25; ++r) seen.push_back(trimmed_row(r));
    keys("Esc, Esc, Esc, Esc");
  });
  H_POPUPWINDOW(w);
  std::string all;
  for (const std::string& r : seen) all += r + "\n";
  EXPECT_NE(all.find("Taste de"), std::string::npos) << all;
}

TEST_F(Lists, ScriptsBuildAndMoveAList) {
  rt.make_public("W");
  rt.assign("W", rt.eval("H_NEWLISTWINDOW('', 2, 10, 8, , , , {H_NEWLCOLUMN(5, {|n| STR(n, 5)})}, {2, 1, 4})"));
  Window w = Window::from(*rt.var("W"));
  ASSERT_TRUE(w);
  H_CREATEWINDOW(w);
  rt.eval("HL_END(W)");
  // The four rows fit: they show from the first, and the last is on line 4.
  EXPECT_EQ(at(w), (std::pair{4, 4}));
  EXPECT_EQ(trimmed_row(6), pad(10) + "\xB3    4\xB3");
  H_DESTROYWINDOW(w);
}

}  // namespace
}  // namespace vd::test
