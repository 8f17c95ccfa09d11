// The pattern calendar of date filters on the virtual terminal: the month
// it shows, the moves by day, week, month and year (a month move keeps the
// day of the month the last day move reached), and the keys it types.
#include "output/view/calendar.h"

#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/input/keys.h"

namespace vd::test {
namespace {

using xb::Value;

class Calendar : public KindsTest {
 protected:
  Calendar() {
    no_mouse();
    reset_calendar();
  }
  ~Calendar() override { reset_calendar(); }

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
};

struct Move {
  const char* start;  // the filter's text when F1 was pressed
  const char* keys;   // before Enter
  const char* chosen;
};

TEST_F(Calendar, MovesKeepTheDayOfTheMonthAndTypeTheChosenDay) {
  const Move moves[] = {
      {"2024.03.04", "Left", "2024.03.03"},
      {"2024.03.04", "Up", "2024.02.26"},
      {"2024.03.31", "Right", "2024.04.01"},
      {"2024.01.31", "PgDn", "2024.02.29"},
      {"2024.01.31", "PgDn, PgDn", "2024.03.31"},
      {"2024.02.29", "Ctrl-PgUp", "2023.02.28"},
      {"2024.02.29", "Ctrl-PgDn, Ctrl-PgDn, Ctrl-PgDn, Ctrl-PgDn", "2028.02.29"},
      {"2024.05.31", "PgUp, Left, PgDn", "2024.05.29"},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.start) + " " + m.keys);
    keys(std::string(m.keys) + ", Enter");
    EXPECT_TRUE(H_HCALENDAR(2, 10, Value(m.start), "aaaa.ll.zz"));
    EXPECT_EQ(typed(), filter_keys(m.chosen));
  }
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
    keys("Esc");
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

}  // namespace
}  // namespace vd::test
