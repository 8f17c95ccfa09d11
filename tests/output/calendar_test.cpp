// The calendars on the virtual terminal: the month they show, the moves by
// day, week, month and year (a month move keeps the day of the month the
// last day move reached), the keys they type into the field the user came
// from, and the month picker.
#include "output/view/calendar.h"

#include <gtest/gtest.h>

#include "framework/commands/htools_dates.h"
#include "platform/console/keys.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"

namespace vd::test {
namespace {

using xb::Value;

class Calendar : public KindsTest {
 protected:
  Calendar() {
    no_mouse();
    reset_calendar();
    reset_forms();
  }
  ~Calendar() override {
    reset_calendar();
    reset_forms();
  }

  // The keys the calendar left in the keyboard buffer.
  std::vector<int> typed() {
    std::vector<int> out;
    for (int key = H_INKEY(0.01); key != 0; key = H_INKEY(0.01)) out.push_back(key);
    return out;
  }
  static std::vector<int> filter_keys(const std::string& text) {
    std::vector<int> out{con::K_CTRL_Y};
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
  xb::Date today() {
    std::vector<Value> none;
    return rt.call("DATE", std::span<Value>(none)).date();
  }
  // The bottom-row button showing label, clicked.
  void click_button(const std::string& label) {
    const int last = screen().max_row();
    const size_t at = row(last).find(label);
    ASSERT_NE(at, std::string::npos) << row(last);
    keys("LeftClick@" + std::to_string(last) + ":" + std::to_string(at));
  }
};

struct Move {
  const char* start;  // the filter's text when F1 was pressed
  const char* keys;   // before Enter
  const char* chosen;
};

TEST_F(Calendar, MovesKeepTheDayOfTheMonthAndTypeTheChosenDay) {
  const Move moves[] = {
      {"2024.03.04", "Left", "2024.03.03"},
      {"2024.03.01", "Left", "2024.02.29"},
      {"2024.01.01", "Left", "2023.12.31"},
      {"2023.12.31", "Right", "2024.01.01"},
      {"2024.03.31", "Right", "2024.04.01"},
      {"2024.03.04", "Up", "2024.02.26"},
      {"2023.03.03", "Up", "2023.02.24"},
      {"2024.02.26", "Down", "2024.03.04"},
      {"2023.12.28", "Down", "2024.01.04"},
      {"2024.01.31", "PgDn", "2024.02.29"},
      {"2023.01.31", "PgDn", "2023.02.28"},
      {"2024.01.31", "PgDn, PgDn", "2024.03.31"},
      {"2024.03.31", "PgUp, PgUp", "2024.01.31"},
      {"2024.12.15", "PgDn", "2025.01.15"},
      {"2024.01.15", "PgUp", "2023.12.15"},
      {"2024.02.29", "Ctrl-PgUp", "2023.02.28"},
      {"2024.02.29", "Ctrl-PgDn, Ctrl-PgDn, Ctrl-PgDn, Ctrl-PgDn", "2028.02.29"},
      {"2024.05.31", "PgUp, Left, PgDn", "2024.05.29"},
      // A month move leaves the anchor: back on a long month it is the 31st.
      {"2024.05.31", "PgUp, PgDn", "2024.05.31"},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.start) + " " + m.keys);
    keys(std::string(m.keys) + ", Enter");
    EXPECT_TRUE(H_HCALENDAR(2, 10, Value(m.start), "aaaa.ll.zz"));
    EXPECT_EQ(typed(), filter_keys(m.chosen));
  }
}

// Home comes back to today, and a day move from there anchors its day.
TEST_F(Calendar, HomeSelectsToday) {
  keys("PgDn, PgDn, Home, Enter");
  EXPECT_TRUE(H_HCALENDAR(2, 10, Value("2001.05.31"), "aaaa.ll.zz"));
  EXPECT_EQ(typed(), filter_keys(H_DTOC(today(), "aaaa.ll.zz")));
}

// The month from its title down: Monday first, a new row after Sunday,
// the window at the place asked; Esc types nothing.
TEST_F(Calendar, ShowsTheMonthMondayFirstAndEscTypesNothing) {
  then([&] {
    EXPECT_NE(row(3).find("februarie 2024"), std::string::npos) << row(3);
    EXPECT_EQ(text(5, 11, 21), "  L  M  M  J  V  S  D");
    // 1 February 2024 is a Thursday.
    EXPECT_EQ(text(6, 11, 22), "           1  2  3  4 ");
    EXPECT_EQ(text(10, 11, 22), " 26 27 28 29          ");
    EXPECT_NE(row(screen().max_row()).find("Shift F1-ajutor, ENTER-acceptare, ESC-revenire"), std::string::npos);
    keys("PgDn");
    then([&] {
      EXPECT_NE(row(3).find("martie 2024"), std::string::npos) << row(3);
      EXPECT_EQ(text(6, 11, 22), "              1  2  3 ");
      EXPECT_EQ(text(10, 11, 22), " 25 26 27 28 29 30 31 ");
      EXPECT_EQ(text(11, 11, 22), std::string(22, ' '));
      keys("Ctrl-PgUp, PgDn, PgDn, PgDn");
    });
    then([&] {
      // June 2023 (the 29th anchored from February) starts on a Thursday,
      // ends on a Friday; September 2024 would need six rows.
      EXPECT_NE(row(3).find("iunie 2023"), std::string::npos) << row(3);
      EXPECT_EQ(text(10, 11, 22), " 26 27 28 29 30       ");
      keys("Ctrl-PgDn, PgDn, PgDn, PgDn");
    });
    then([&] {
      EXPECT_NE(row(3).find("septembrie 2024"), std::string::npos) << row(3);
      EXPECT_EQ(text(6, 11, 22), "                    1 ");
      EXPECT_EQ(text(11, 11, 22), " 30                   ");
      keys("Esc");
    });
  });
  EXPECT_FALSE(H_HCALENDAR(2, 10, Value(xb::Date::from_ymd(2024, 2, 10)), "aaaa.ll.zz"));
  EXPECT_TRUE(typed().empty());
}

// A filter of the year and month gets the day chosen in that pattern.
TEST_F(Calendar, AShorterPatternTypesTheDayInIt) {
  keys("PgDn, Enter");
  EXPECT_TRUE(H_HCALENDAR(2, 10, Value(xb::Date::from_ymd(2024, 11, 30)), "aaaa.ll"));
  EXPECT_EQ(typed(), filter_keys("2024.12"));
}

// The "An" and "Lu" buttons type only the year, or the year and month,
// of the pattern's beginning; "Zi" and a double click on a day the whole.
TEST_F(Calendar, YearAndMonthButtonsTypePartOfThePattern) {
  struct Case {
    const char* pattern;
    const char* start;
    const char* button;  // label clicked
    const char* typed;
  };
  const Case cases[] = {
      {"aaaa.ll.zz", "2024.03.15", "An", "2024"},
      {"aaaa.ll.zz", "2024.03.15", "Lu", "2024.03"},
      {"aaaa.ll.zz", "2024.03.15", "Zi", "2024.03.15"},
      {"aa.ll.zz", "24.03.15", "An", "24"},
      {"aa.ll.zz", "24.03.15", "Lu", "24.03"},
      {"zz.ll.aa", "15.03.24", "Lu", "15.03.24"},
  };
  vt->set_mouse(true);
  H_MSTART();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.button);
    then([&] { click_button(c.button); });
    EXPECT_TRUE(H_HCALENDAR(2, 10, Value(c.start), c.pattern));
    EXPECT_EQ(typed(), filter_keys(c.typed));
  }
  // A day pattern without the year first has no "An" button.
  then([&] {
    EXPECT_EQ(row(screen().max_row()).find("An"), std::string::npos);
    EXPECT_NE(row(screen().max_row()).find("Lu"), std::string::npos);
    keys("DoubleClick@6:31");  // Sunday 4 February
  });
  EXPECT_TRUE(H_HCALENDAR(2, 10, Value("10.02.24"), "zz.ll.aa"));
  EXPECT_EQ(typed(), filter_keys("04.02.24"));
}

// The bottom-row buttons move like their keys; the close box ends.
TEST_F(Calendar, ButtonsMoveLikeTheirKeys) {
  vt->set_mouse(true);
  H_MSTART();
  then([&] {
    click_button(">>");
    then([&] {
      click_button(" < ");
      then([&] { click_button("Zi"); });
    });
  });
  EXPECT_TRUE(H_HCALENDAR(2, 10, Value("2024.01.31"), "aaaa.ll.zz"));
  EXPECT_EQ(typed(), filter_keys("2024.12.31"));
  then([&] {
    click_button("Esc");
  });
  EXPECT_FALSE(H_HCALENDAR(2, 10, Value("2024.01.31"), "aaaa.ll.zz"));
  EXPECT_TRUE(typed().empty());
}

// Shift F1: the help menu, whose navigation page lists the moving keys.
TEST_F(Calendar, HelpListsTheNavigationKeys) {
  keys("Shift-F1");
  then([&] {
    std::string menu;
    for (int r = 13; r <= 22; ++r) menu += row(r) + "\n";
    for (const char* page : {"Taste de iesire", "Taste de navigare in calendar", "Taste functionale"})
      EXPECT_NE(menu.find(page), std::string::npos) << page << "\n" << menu;
    keys("Down, Enter");
    then([&] {
      std::string shown;
      for (int r = 0; r <= screen().max_row(); ++r) shown += row(r) + "\n";
      for (const char* line : {"\x1B         - ziua precedenta", "\x19         - saptamina urmatoare",
                               "Ctrl PgUp - anul precedent", "Home      - revenire la data de azi"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
      keys("Esc");
      then([&] { keys("Esc"); });
    });
  });
  EXPECT_FALSE(H_HCALENDAR(2, 10, Value("2024.03.15"), "aaaa.ll.zz"));
}

TEST_F(Calendar, MonthPickerTypesTheMonthNumber) {
  then([&] {
    EXPECT_NE(row(5).find("Alegere luna"), std::string::npos) << row(5);
    bool listed = false;
    for (int r = 4; r < 20; ++r) listed = listed || row(r).find(" 05 - mai ") != std::string::npos;
    EXPECT_TRUE(listed);
    keys("Down, Down, Enter");
  });
  EXPECT_TRUE(X_HLUNA(4, 10, Value("05"), false));
  EXPECT_EQ(typed(), filter_keys("07"));

  keys("Up, Enter");
  EXPECT_TRUE(X_HLUNA(4, 10, Value(), true));
  std::vector<int> with_enter = filter_keys("12");
  with_enter.push_back(con::K_ENTER);
  EXPECT_EQ(typed(), with_enter);

  keys("Esc");
  EXPECT_FALSE(X_HLUNA(4, 10, Value("03"), true));
  EXPECT_TRUE(typed().empty());
}

}  // namespace
}  // namespace vd::test
