// Forms on the screen: help pages, the field's help text on the bottom row,
// bottom-row buttons and clicks, and the rules for skipping fields.
#include <memory>

#include "platform/console/keys.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"

namespace vd::test {
namespace {

// Form state is reset before and after each test, so windows and fields from one test do not carry
// over into the next.
class FormScreens : public KindsTest {
 protected:
  FormScreens() { reset_forms(); }
  ~FormScreens() override { reset_forms(); }

  // A text field at the row (relative to the contents), column 12.
  xb::Value field(int row, const std::string& start, const std::string& message = "", xb::Value pre = {}) {
    // The field's value lives in a shared cell kept in cells, so the test can read it after the
    // form has ended. The block writes only when given a non-nil value and always returns the
    // current cell.
    auto cell = std::make_shared<xb::Value>(xb::Value(start));
    cells.push_back(cell);
    xb::Value block = native_block([cell](xb::Runtime&, std::span<xb::Value> a) {
      if (!a.empty() && !a[0].is_nil()) *cell = a[0];
      return *cell;
    });
    // The field is named "F" plus its row, so row 2 gives "F2". It has an empty picture, the given
    // pre block and the given help message.
    return GETNEW(row, 12, block, "F" + std::to_string(row), "", pre, {}, message);
  }
  Window form(std::vector<xb::Value> items) {
    // The window is kept in w, so frow and fcol can turn contents positions into screen positions.
    w = H_NEWGETWINDOW("", 5, 10, 12, 60, xb::Value("Test"), {}, xb::Value::array(items));
    return w;
  }
  xb::Value run(std::vector<xb::Value> items) { return H_POPUPWINDOW(form(std::move(items))); }
  xb::Value run_form(std::vector<xb::Value> items) { return run(std::move(items)); }
  std::string text(size_t i) { return cells[i]->str(); }
  // Screen row of a field at contents row r, and its first column.
  int frow(int r) { return w.num(W_ORIGINROW) + r; }
  int fcol() { return w.num(W_ORIGINCOL) + 12; }
  std::string screen_text() {
    std::string all;
    // The 25 screen rows are joined with newlines, so text can be searched across the whole
    // screen.
    for (int r = 0; r < 25; ++r) all += trimmed_row(r) + "\n";
    return all;
  }

  std::vector<std::shared_ptr<xb::Value>> cells;
  Window w;
};

TEST_F(FormScreens, ShiftF1OffersNavigationAndEditingPages) {
  struct Case {
    int fields;
    bool navigation;
  };
  // With two fields the help offers a navigation page; with a single field only the editing page
  // is expected.
  for (const Case& c : {Case{2, true}, Case{1, false}}) {
    std::vector<xb::Value> items;
    for (int i = 1; i <= c.fields; ++i) items.push_back(field(i, "ab"));
    std::string seen;
    keys("Shift-F1");
    then([&] {
      seen = screen_text();
      // The two Escs leave the help, and Ctrl-W then ends the form.
      keys("Esc, Esc, Ctrl-W");
    });
    run(items);
    EXPECT_EQ(seen.find("Taste de navigare intre cimpuri") != std::string::npos, c.navigation) << seen;
    EXPECT_NE(seen.find("Taste de editare a unui cimp"), std::string::npos) << seen;
  }
}

TEST_F(FormScreens, EditingPageShowsTheKeys) {
  std::string seen;
  keys("Shift-F1");
  then([&] {
    // The help menu: choose the editing page.
    keys("End, Up, Enter");
    then([&] {
      seen = screen_text();
      keys("Esc, Esc, Esc, Ctrl-W");
    });
  });
  run({field(1, "ab")});
  EXPECT_NE(seen.find("Ctrl U    - Restaureaza valoarea initiala"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Ins       - Inserare:\xDC / Suprascrire:_"), std::string::npos) << seen;
}

TEST_F(FormScreens, TheFieldHelpTextIsOnTheBottomRow) {
  no_mouse();
  std::vector<std::string> bottom;
  // The first bottom-row sample is taken after typing in field A; the second follows Down into
  // field B.
  keys("\"x\"");
  then([&] {
    bottom.push_back(trimmed_row(24));
    keys("Down");
    then([&] {
      bottom.push_back(trimmed_row(24));
      keys("Ctrl-W");
    });
  });
  run({field(1, "ab", "Mesaj primul"), field(2, "cd", "Mesaj al doilea")});
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_NE(bottom[0].find("Mesaj primul"), std::string::npos) << bottom[0];
  EXPECT_NE(bottom[1].find("Mesaj al doilea"), std::string::npos) << bottom[1];
}

TEST_F(FormScreens, BottomRowButtonsWithAMouse) {
  std::string bottom, locked_bottom;
  then([&] {
    bottom = trimmed_row(24);
    keys("Ctrl-W");
  });
  run({field(1, "ab")});
  for (const char* b : {"Help", "F1", "Fx", "|<", ">|", "Enter", "Esc"})
    EXPECT_NE(bottom.find(b), std::string::npos) << b << " in [" << bottom << "]";
  // No clipboard is available in the test, so no paste button should be drawn.
  EXPECT_EQ(bottom.find("Lipire"), std::string::npos) << "no clipboard: no paste button";

  xb::Value locked = field(1, "ab");
  // A form whose only field is locked is created and drawn without running, and its bottom row
  // must offer no Esc button.
  H_SETGETSTATUS(locked, kLocked, true);
  Window f = form({locked});
  H_CREATEWINDOW(f);
  locked_bottom = trimmed_row(24);
  H_DESTROYWINDOW(f);
  EXPECT_EQ(locked_bottom.find("Esc"), std::string::npos) << locked_bottom;
}

TEST_F(FormScreens, ClicksMoveBetweenFieldsAndEnd) {
  xb::Value a = field(1, "abcd"), b = field(2, "wxyz");
  form({a, b});
  // A click on the third character of B, then typing there.
  then([&] {
    // Clicking at fcol() + 2 puts the cursor on the third character of B. Typing "Q" there
    // replaces "y", giving "wxQz", which shows the field is in overwrite mode.
    keys("LeftClick@" + std::to_string(frow(2)) + ":" + std::to_string(fcol() + 2) + ", Wait 0.5, \"Q\"");
    then([&] {
      // The Enter button on the bottom row ends the form.
      std::string bottom = row(24);
      size_t at = bottom.find("Enter");
      ASSERT_NE(at, std::string::npos);
      // The click uses the button's position one column to the right of the start of the "Enter"
      // label.
      keys("LeftClick@24:" + std::to_string(at + 1));
    });
  });
  xb::Value r = H_POPUPWINDOW(w);
  EXPECT_TRUE(r.is_logical() && r.logical());
  EXPECT_EQ(text(0), "abcd");
  EXPECT_EQ(text(1), "wxQz");
}

TEST_F(FormScreens, ARightClickOpensTheFieldsLookup) {
  xb::Value a = field(1, "abcd"), b = field(2, "    ");
  auto cell = cells[1];
  // The lookup block stores "K07 " into B's cell. A right click on B's first column must run it,
  // then Ctrl-W saves.
  b.arr()[G_CARGO - 1].arr()[GC_F1HELP - 1] = native_block([cell](xb::Runtime&, std::span<xb::Value>) {
    *cell = xb::Value(std::string("K07 "));
    return xb::Value(true);
  });
  form({a, b});
  then([&] {
    keys("RightClick@" + std::to_string(frow(2)) + ":" + std::to_string(fcol()) + ", Wait 0.5");
    then([&] { keys("Ctrl-W"); });
  });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(text(1), "K07 ");
}

TEST_F(FormScreens, TheCloseBoxAbandonsAndUndoes) {
  xb::Value a = field(1, "abcd");
  form({a});
  then([&] {
    keys("\"zz\"");
    then([&] {
      // The close box sits on the frame's top edge.
      bool found = false;
      // Each mouse zone holds a label, a row and a column. The close box is the one labelled "X".
      for (const xb::Value& z : w.mouse_zones().arr())
        if (z.arr()[0].str() == "X") {
          keys("LeftClick@" + std::to_string(static_cast<int>(z.arr()[1].n())) + ":" +
               std::to_string(static_cast<int>(z.arr()[2].n())));
          found = true;
        }
      // Without a close box, Esc still ends the form, so the test fails instead of hanging.
      if (!found) keys("Esc, Wait 1.5");
      EXPECT_TRUE(found);
    });
  });
  xb::Value r = H_POPUPWINDOW(w);
  EXPECT_FALSE(r.logical());
  // Abandoning the form undoes the typed "zz", and the cell is back to "abcd".
  EXPECT_EQ(text(0), "abcd");
}

TEST_F(FormScreens, SkippedLastFieldAndRefusedFields) {
  no_mouse();
  xb::Value refuse = constant_block(xb::Value(false));
  struct Case {
    const char* name;
    const char* keys;
    bool result;
    const char* first;
  };
  // Field B's pre block always refuses entry, and B is marked validated so the form can end
  // without visiting it.
  const Case cases[] = {
      // Enter leaves A; B (the last) refuses entry, so the ending key ends.
      {"enter past a skipped last field ends", "\"1\" Enter", true, "1bcd"},
      // Down past the skipped last field turns back to A.
      {"down turns back to the field it left", "\"2\" Down \"3\" Ctrl-W", true, "3bcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cells.clear();
    xb::Value a = field(1, "abcd"), b = field(2, "wxyz", "", refuse);
    H_SETGETSTATUS(b, kValidated, true);
    keys(c.keys);
    xb::Value r = run({a, b});
    EXPECT_EQ(r.logical(), c.result);
    EXPECT_EQ(text(0), c.first);
  }
  // A field that must be finished but never lets the user in: the form
  // gives up instead of running for ever.
  cells.clear();
  // This single field refuses entry and is not marked validated, so the form can never be
  // completed and must return false.
  xb::Value a = field(1, "abcd", "", refuse);
  keys("Wait 1.5");
  EXPECT_FALSE(run({a}).logical());
}

TEST_F(FormScreens, BlindFieldsNeverShowTheirText) {
  no_mouse();
  xb::Value secret = field(1, "          ");
  // The field is marked blind, so the screen shows asterisks while the cell still gets "tainic"
  // padded to the field's 10 characters.
  secret.arr()[G_CARGO - 1].arr()[GC_BLIND - 1] = xb::Value(true);
  std::string seen;
  keys("\"tainic\"");
  then([&] {
    seen = screen_text();
    keys("Enter");
  });
  EXPECT_TRUE(run({secret}).logical());
  EXPECT_EQ(text(0), "tainic    ");
  EXPECT_EQ(seen.find("tainic"), std::string::npos) << seen;
  EXPECT_NE(seen.find("******"), std::string::npos) << seen;
}

TEST_F(FormScreens, AYesAnswerRunsTheMemoAndComesBack) {
  no_mouse();
  int memo_runs = 0;
  Window memo = H_NEWWINDOW("", 2, 2, 6, 30, {}, {}, {}, {}, native_block([&](xb::Runtime&, std::span<xb::Value>) {
    ++memo_runs;
    return xb::Value(true);
  }));
  H_CREATEWINDOW(memo);
  std::string run = "D";
  xb::Value a, b;
  // The post block hands the memo window, the answer variable and field A to X_RUNMEMOINGET and
  // passes on its result.
  xb::Value post = native_block([&](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(X_RUNMEMOINGET(memo, run, a));
  });
  a = field(1, "D");
  a.arr()[G_POSTBLOCK - 1] = post;
  b = field(2, "xy");
  // Down from A runs the memo and comes back to A; the second Down goes on.
  keys("Down Down Ctrl-W");
  EXPECT_TRUE(run_form({a, b}).logical());
  EXPECT_EQ(memo_runs, 1);
  // The memo ran once for two Downs, and the answer changed from "D" to "N", so the second Down
  // moves on to B.
  EXPECT_EQ(run, "N");
  EXPECT_EQ(H_SETGETSTATUS(a), kValidated);
  H_DESTROYWINDOW(memo);
}

}  // namespace
}  // namespace vd::test
