#include "ui/form/getedit.h"

#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "tests/ui/ui_test_support.h"

namespace vd::test {
namespace {

class GetEditTest : public UiTest {
 protected:
  // Edits v at row 3, column 10 with the keys; returns the screen text there.
  std::string edit(xb::Value& v, const std::string& picture, std::string_view script) {
    keys(script);
    last_key = edit_value(v, picture, 3, 10, 0x07);
    std::string r = row(3);
    return r.size() > 10 ? r.substr(10) : "";
  }
  int last_key = 0;
};

struct Case {
  const char* name;
  xb::Value start;
  const char* picture;
  const char* keys;
  xb::Value expect;
  const char* shown;
};

xb::Value D(int y, int m, int d) { return xb::Value(xb::Date::from_ymd(y, m, d)); }
xb::Value S(const char* s) { return xb::Value(std::string(s)); }

TEST_F(GetEditTest, PictureTypeAndKeystrokeTable) {
  rt.settings().date_format = "dd/mm/yyyy";
  rt.settings().epoch = 1950;
  const Case cases[] = {
      {"text overstrike", S("abcde"), "", "\"XY\" Enter", S("XYcde"), "XYcde"},
      {"text insert", S("abcde"), "", "Ins \"X\" Ins Enter", S("Xabcd"), "Xabcd"},
      {"upper function", S("     "), "@!", "\"ab1\" Enter", S("AB1  "), "AB1"},
      {"upper template", S("    "), "!X!X", "\"abcd\"", S("AbCd"), "AbCd"},
      {"R template strips literals", S("      "), "@R 999-999", "\"12a3456\"", S("123456"), "123-456"},
      {"9 refuses letters in text", S("   "), "999", "\"1x2\" Enter", S("12 "), "12"},
      {"backspace and delete", S("abcde"), "", "Right Right BS Del Enter", S("ade  "), "ade"},
      {"ctrl Y clears, ctrl U restores", S("abc"), "", "Ctrl-Y \"z\" #533 Enter", S("abc"), "abc"},
      {"ctrl T deletes a word", S("ab cd ef"), "", "Right Right Right #532 Enter", S("ab ef   "), "ab ef"},
      {"number replaces on first digit", xb::Value::num(45.5, 6, 2), "999.99", "\"12\" Enter", xb::Value::num(12, 2), "12.00"},
      {"number decimal point", xb::Value::num(0, 6, 2), "999.99", "\"7.25\"", xb::Value::num(7.25, 2), "7.25"},
      {"negative number", xb::Value::num(0, 6, 2), "999.99", "\"-3.5\" Enter", xb::Value::num(-3.5, 2), "-3.50"},
      {"number without picture", xb::Value::num(5, 4, 0), "", "\"81\" Enter", xb::Value::num(81, 0), "81"},
      {"overflow shows stars, typing replaces", xb::Value::num(12345, 5, 0), "999", "\"42\" Enter", xb::Value::num(42, 0), "42"},
      {"date typed whole", D(2020, 1, 1), "", "\"15032021\"", D(2021, 3, 15), "15/03/2021"},
      {"date untouched", D(2020, 1, 1), "", "Enter", D(2020, 1, 1), "01/01/2020"},
      {"logical T F", xb::Value(false), "", "\"t\"", xb::Value(true), "T"},
      {"logical Y N", xb::Value(true), "Y", "\"n\"", xb::Value(false), "N"},
      {"logical refuses other letters", xb::Value(false), "", "\"q\" Enter", xb::Value(false), "F"},
      {"escape keeps the value", S("abc"), "", "\"zz\" Esc", S("abc"), "abc"},
      {"high characters with @x", S("  "), "@x", "\"\\xE9\" Enter", S("\xE9 "), "Ú"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xb::Value v = c.start;
    std::string shown = edit(v, c.picture, c.keys);
    if (v.is_number() && c.expect.is_number()) EXPECT_DOUBLE_EQ(v.number().v, c.expect.number().v);
    else EXPECT_EQ(xb::display(v, rt.settings()), xb::display(c.expect, rt.settings()));
    EXPECT_EQ(v.type(), c.expect.type());
    EXPECT_NE(shown.find(c.shown), std::string::npos) << "[" << shown << "]";
    con::console().screen().clear({3, 0, 3, 79}, 0x07);
  }
}

TEST_F(GetEditTest, TwoDigitYearsFollowTheEpoch) {
  rt.settings().date_format = "dd/mm/yy";
  rt.settings().epoch = 1950;
  for (auto [typed, year] : {std::pair{"\"010249\"", 2049}, {"\"010250\"", 1950}}) {
    xb::Value v = D(2000, 5, 5);
    edit(v, "", typed);
    int y, m, d;
    v.date().to_ymd(y, m, d);
    EXPECT_EQ(y, year) << typed;
  }
}

TEST_F(GetEditTest, WideFieldScrollsInItsWindow) {
  GetEditor ed(S("abcdefghijklmnop"), "@S5", rt.settings());
  ed.set_focus();
  EXPECT_EQ(ed.width(), 5);
  EXPECT_EQ(ed.visible(), "abcde");
  for (int i = 0; i < 7; ++i) ed.right();
  EXPECT_EQ(ed.pos(), 7);
  EXPECT_EQ(ed.visible(), "defgh");
  EXPECT_EQ(ed.cursor_col(), 4);
  ed.home();
  EXPECT_EQ(ed.visible(), "abcde");
  ed.kill_focus();
  EXPECT_EQ(ed.display(), "abcde");
}

TEST_F(GetEditTest, TypingOutAndTheCursorShape) {
  xb::Value v = S("ab");
  keys("\"xyz\"");
  EXPECT_EQ(edit_value(v, "", 2, 0, 0x07), con::K_ENTER);  // typed out after two characters
  EXPECT_EQ(v.str(), "xy");
  set_insert_mode(true);
  keys("Esc");
  edit_value(v, "", 2, 0, 0x07);
  EXPECT_EQ(con::console().screen().cursor_shape(), con::CursorShape::Insert);
  set_insert_mode(false);
}

TEST_F(GetEditTest, UndoAndChangedFlag) {
  GetEditor ed(S("abc"), "", rt.settings());
  ed.set_focus();
  EXPECT_FALSE(ed.changed());
  ed.overstrike('x');
  EXPECT_TRUE(ed.changed());
  EXPECT_EQ(ed.value().str(), "xbc");
  ed.undo();
  EXPECT_EQ(ed.buffer(), "abc");
  EXPECT_EQ(ed.value().str(), "abc");
}

// A date typed that no calendar holds is told apart from an empty field and
// from a date left as it was, so that a form can keep it for correcting.
TEST_F(GetEditTest, ADateNoCalendarHoldsIsABadDate) {
  rt.settings().date_format = "dd/mm/yy";
  rt.settings().epoch = 1950;
  const struct {
    const char* keys;
    bool bad;
  } cases[] = {
      {"\"310226\"", true},  // 31 February
      {"\"000000\"", true},
      {"\"3102\"", true},    // no year
      {"\"280226\"", false},
      {"Ctrl-Y", false},     // an empty date
      {"", false},           // untouched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    GetEditor ed(D(2026, 12, 1), "", rt.settings());
    ed.set_focus();
    keys(std::string(c.keys) + " Esc");
    for (int k = con::console().inkey(con::Wait::forever(), con::INKEY_KEYBOARD); k != con::K_ESC;
         k = con::console().inkey(con::Wait::forever(), con::INKEY_KEYBOARD))
      ed.apply_key(k, false);
    EXPECT_EQ(ed.bad_date(), c.bad) << ed.buffer();
    if (c.bad) {
      EXPECT_TRUE(ed.value().date().empty());
    }
  }
}

}  // namespace
}  // namespace vd::test
