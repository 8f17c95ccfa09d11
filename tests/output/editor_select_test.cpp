// The text editor's selection and clipboard keys and its scroll mode,
// through the virtual terminal: shifted cursor keys, Ctrl A, C, X, V,
// Shift Del and Shift Ins, typing over a selection, viewing mode, the
// highlight on the screen and the user function's scroll switch (35).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "output/view/editor.h"
#include "tests/ui/kinds_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// An editor at rows 2-12, columns 10-50 (framed): text from row 3,
// column 11.
class EditorSelect : public KindsTest {
 protected:
  EditorSelect() {
    no_mouse();
    register_editor_functions(rt.registry());
    set_insert_mode(false);
    memo_clipboard().clear();
  }
  ~EditorSelect() override { memo_clipboard().clear(); }

  static Value params(const char* mode, bool wrap = false, int len = 0) {
    return Value::array(
        {Value(mode), Value::num(4), Value(wrap), Value(true), len ? Value::num(len) : Value(), Value::num(3)});
  }
  Window memo(const std::string& text, Value p) {
    return H_NEWMEMO("", 2, 10, 12, 50, {}, {}, Value::array({Value(text)}), p);
  }
  static std::string text_of(const Window& w) { return w.slot(W_ITEMS).deref().arr()[0].deref().str(); }
  std::string cells(int r, int len = 39) {
    std::string s = row(r).substr(11, static_cast<size_t>(len));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

constexpr const char* kText = "unu doi\r\ntrei patru\r\ncinci";

TEST_F(EditorSelect, KeysSelectCopyCutPasteAndReplace) {
  struct Case {
    const char* id;
    const char* text;
    const char* clipboard;  // before
    const char* keys;
    const char* expected;
    const char* clipboard_after;
  } cases[] = {
      {"shifted keys across lines, copy, paste at the end", kText, "",
       "Shift-Down, Shift-Right, Shift-Right, Ctrl-C, Ctrl-End, Ctrl-V", "unu doi\r\ntrei patru\r\ncinciunu doi\r\ntr",
       "unu doi\r\ntr"},
      {"cut a line's text", kText, "", "Down, Shift-End, Ctrl-X", "unu doi\r\n\r\ncinci", "trei patru"},
      {"cut across a line end and paste it elsewhere", kText, "",
       "Right, Right, Right, Shift-Down, Ctrl-X, Down, End, Ctrl-V", "unui patru\r\ncinci doi\r\ntre", " doi\r\ntre"},
      {"a selection made backwards", kText, "", "End, Shift-Left, Shift-Left, Shift-Left, BS",
       "unu \r\ntrei patru\r\ncinci", ""},
      {"shifted up from the last line", kText, "", "Down, Down, End, Shift-Up, Shift-Home, Del",
       "unu doi\r\n", ""},
      {"typing replaces the selection", kText, "", "Shift-End, \"X\"", "X\r\ntrei patru\r\ncinci", ""},
      {"typing over a selection in overwrite mode inserts", kText, "", "Ins, Shift-Right, Shift-Right, \"X\"",
       "Xu doi\r\ntrei patru\r\ncinci", ""},
      {"enter replaces the selection with a line end", kText, "", "Right, Shift-Right, Shift-Right, Enter",
       "u\r\n doi\r\ntrei patru\r\ncinci", ""},
      {"ctrl a then del empties the text", kText, "", "Ctrl-A, Del", "", ""},
      {"ctrl a then ctrl c copies everything", kText, "", "Ctrl-A, Ctrl-C", kText, kText},
      {"paste into an empty text", "", "a\r\nb", "Ctrl-V", "a\r\nb", "a\r\nb"},
      {"paste replaces the selection", kText, "DOI", "Right, Right, Right, Right, Shift-End, Ctrl-V",
       "unu DOI\r\ntrei patru\r\ncinci", "DOI"},
      {"shift del cuts and shift ins pastes twice", kText, "", "Shift-End, Shift-Del, Shift-Ins, Shift-Ins",
       "unu doiunu doi\r\ntrei patru\r\ncinci", "unu doi"},
      {"a plain move clears the selection", kText, "keep", "Shift-Right, Shift-Right, Right, Ctrl-X, \"Z\"",
       "unuZ doi\r\ntrei patru\r\ncinci", "keep"},
      {"copy without a selection keeps the clipboard", kText, "keep", "Ctrl-C, Down, Ctrl-V",
       "unu doi\r\nkeeptrei patru\r\ncinci", "keep"},
  };
  for (const Case& c : cases) {
    memo_clipboard() = c.clipboard;
    const size_t beeps = vt->tones().size();
    Window w = memo(c.text, params("E"));
    then([&] { keys(std::string(c.keys) + ", Ctrl-W"); });
    EXPECT_TRUE(H_POPUPWINDOW(w).logical()) << c.id;
    EXPECT_EQ(text_of(w), c.expected) << c.id;
    EXPECT_EQ(memo_clipboard(), c.clipboard_after) << c.id;
    EXPECT_EQ(vt->tones().size(), beeps) << c.id;
    set_insert_mode(false);
  }
}

// Copied lines keep their hard ends; the soft ends of word wrap go, the
// blank each was made at keeping the words apart.
TEST_F(EditorSelect, CopyDropsSoftLineEnds) {
  Window w = memo("", params("E", true, 9));
  then([&] { keys("\"unu doi trei\", Enter, \"x\", Ctrl-A, Ctrl-C, Ctrl-W"); });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(text_of(w), "unu doi \x8D\ntrei\r\nx");
  EXPECT_EQ(memo_clipboard(), "unu doi trei\r\nx");

  // Pasted again the text is wrapped at the line length.
  Window again = memo("", params("E", true, 9));
  then([&] { keys("Ctrl-V, Ctrl-W"); });
  EXPECT_TRUE(H_POPUPWINDOW(again).logical());
  EXPECT_EQ(text_of(again), "unu doi \x8D\ntrei\r\nx");
}

// Viewing selects and copies; cutting and pasting change nothing.
TEST_F(EditorSelect, ViewingCopiesButRefusesChanges) {
  memo_clipboard() = "nou";
  Window w = memo(kText, params("V"));
  then([&] { keys("Ctrl-V, Shift-Ins, Down, Shift-End, Ctrl-X, Shift-Del, Del, \"y\", Ctrl-C, Ctrl-W"); });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(text_of(w), kText);
  EXPECT_EQ(memo_clipboard(), "trei patru");
}

TEST_F(EditorSelect, TheSelectionIsHighlightedAndAPasteShows) {
  Window w = memo(kText, params("E"));
  then([&] {
    keys("Right, Shift-Down, Shift-Right");
    then([&] {
      const con::Attr normal = palette_attr(C_NORMAL), selected = palette_attr(C_SELECTED);
      ASSERT_NE(normal, selected);
      EXPECT_EQ(attr(3, 11), normal);  // "u" before the selection
      for (int col = 12; col <= 18; ++col) EXPECT_EQ(attr(3, col), selected) << col;  // "nu doi" and the line end
      EXPECT_EQ(attr(4, 11), selected);
      EXPECT_EQ(attr(4, 12), selected);
      EXPECT_EQ(attr(4, 13), normal);  // the cursor's cell ends it
      EXPECT_EQ(attr(5, 11), normal);
      keys("Ctrl-X, Down, Ctrl-V");
      then([&, normal] {
        EXPECT_EQ(cells(3), "uei patru");
        EXPECT_EQ(cells(4), "cnu doi");
        EXPECT_EQ(cells(5), "trinci");
        EXPECT_EQ(attr(4, 11), normal);
        keys("Esc");
      });
    });
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(text_of(w), kText);
}

// MEMOEDIT with a user function that answers F2 with 35: while the scroll
// mode is on Up, Down, PgUp and PgDn move the text and the cursor keeps its
// row; Left and Right move as ever.
TEST_F(EditorSelect, TheUserFunctionSwitchesTheScrollMode) {
  rt.registry().add("T_SCROLLUDF", +[](xb::Args& a) {
    const int mode = static_cast<int>(a.num(1, 0));
    return Value::num((mode == 1 || mode == 2) && memo_last_key() == -1 ? 35 : 0);
  });
  std::string t;
  for (int i = 1; i <= 30; ++i) t += "rind " + std::to_string(i) + (i < 30 ? "\r\n" : "");
  // Rows 2-6: five lines shown.
  auto shown = [&] { return std::make_pair(trimmed_row(2), screen().cursor_row()); };
  struct Step {
    const char* keys;
    const char* top;
    int cursor_row;
  } steps_seen[] = {
      {"Down, Down", "rind 1", 4},            // off: the cursor moves
      {"F2, Down", "rind 2", 4},              // on: the text moves
      {"PgDn", "rind 7", 4},                  // a page
      {"Up", "rind 6", 4},
      {"PgDn, PgDn, PgDn, PgDn", "rind 26", 4},  // the last page
      {"Down", "rind 26", 5},                 // the text stops, the cursor moves on
      {"Right, Left", "rind 26", 5},
      {"F2, Up, Up", "rind 26", 3},           // off again
      {"PgUp, PgUp, PgUp, PgUp, PgUp", "rind 1", 3},
      {"F2, Up", "rind 1", 2},                // at the top the cursor moves
  };
  std::vector<std::pair<std::string, int>> got;
  std::function<void(size_t)> next = [&](size_t i) {
    if (i > 0) got.push_back(shown());
    if (i == std::size(steps_seen)) return keys("Esc");
    keys(steps_seen[i].keys);
    then([&, i] { next(i + 1); });
  };
  then([&] { next(0); });
  rt.assign("CT", Value(t));
  rt.eval("MEMOEDIT(CT, 2, 0, 6, 30, .T., 'T_SCROLLUDF')");
  ASSERT_EQ(got.size(), std::size(steps_seen));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, steps_seen[i].top) << steps_seen[i].keys;
    EXPECT_EQ(got[i].second, steps_seen[i].cursor_row) << steps_seen[i].keys;
  }
}

// Cuts, pastes and replacements tell the user function the text changed:
// the next key the editor does not handle (F3 here) comes in mode 2.
TEST_F(EditorSelect, ChangesBySelectionKeysReachTheUserFunctionAsMode2) {
  static std::vector<int> modes;
  rt.registry().add("T_MODEUDF", +[](xb::Args& a) {
    if (memo_last_key() == -2) modes.push_back(static_cast<int>(a.num(1, 0)));
    return Value::num(0);
  });
  struct Case {
    const char* text;
    const char* keys;
    const char* expected;
    std::vector<int> modes;  // at each F3
  } cases[] = {
      {"abc", "Shift-End, Ctrl-C, F3, Ctrl-X, F3", "", {1, 2}},
      {"", "Ctrl-V, F3", "abc", {2}},
      {"abc", "Shift-Right, F3, \"x\", F3", "xbc", {1, 2}},
  };
  memo_clipboard() = "abc";
  for (const Case& c : cases) {
    modes.clear();
    then([&] { keys(std::string(c.keys) + ", Ctrl-W"); });
    rt.assign("CT", Value(std::string(c.text)));
    EXPECT_EQ(rt.eval("MEMOEDIT(CT, 2, 0, 6, 30, .T., 'T_MODEUDF')").str(), c.expected) << c.keys;
    EXPECT_EQ(modes, c.modes) << c.keys;
  }
}

// The help pages list the selection keys; viewing only those that copy.
TEST_F(EditorSelect, HelpListsTheSelectionKeys) {
  for (const char* mode : {"E", "V"}) {
    Window w = memo(kText, params(mode));
    std::vector<std::string> page;
    then([&] { keys("Shift-F1"); });
    then([&] {
      int first = -1, wanted = -1;
      for (int r = 0; r < 25; ++r) {
        if (first < 0 && row(r).find("Taste de iesire") != std::string::npos) first = r;
        if (row(r).find("Selectare si copiere") != std::string::npos) wanted = r;
      }
      ASSERT_GE(first, 0);
      ASSERT_GT(wanted, first);
      std::string script = "Home, ";  // the menu starts on the page seen last
      for (int i = first; i < wanted; ++i) script += "Down, ";
      keys(script + "Enter");
      then([&] {
        for (int r = 0; r < 25; ++r) page.push_back(trimmed_row(r));
        keys("Esc, Esc");  // the page, the editor
      });
    });
    H_POPUPWINDOW(w);
    auto shows = [&](const std::string& s) {
      return std::any_of(page.begin(), page.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; });
    };
    EXPECT_TRUE(shows("Ctrl C     - copiere selectie")) << mode;
    EXPECT_TRUE(shows("Shift Home - selectare pina la inceputul rindului")) << mode;
    EXPECT_EQ(shows("Ctrl V     - lipire"), std::string(mode) == "E") << mode;
  }
}

}  // namespace
}  // namespace vd::test
