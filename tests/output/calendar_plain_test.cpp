// The plain calendar (Shift F9, F1 of a form's date field) on the virtual
// terminal: over a form's date field Enter types the chosen day into it;
// the place and the date are kept between calls; one runs at a time.
#include <gtest/gtest.h>

#include "output/view/calendar.h"
#include "platform/console/keys.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"

namespace vd::test {
namespace {

using xb::Value;

class PlainCalendar : public KindsTest {
 protected:
  PlainCalendar() {
    no_mouse();
    reset_calendar();
    reset_forms();
  }
  ~PlainCalendar() override {
    reset_calendar();
    reset_forms();
  }

  // A form of one date field whose F1 is the calendar; the field's value
  // when the form ended.
  Value edit_date(Value start) {
    auto cell = std::make_shared<Value>(std::move(start));
    Value block = native_block([cell](xb::Runtime&, std::span<Value> a) {
      if (!a.empty() && !a[0].is_nil()) *cell = a[0];
      return *cell;
    });
    Value f1 = native_block([cell](xb::Runtime&, std::span<Value>) { return H_CALENDAR({}, {}, *cell); });
    Value field = GETNEW(1, 12, block, "D", "", {}, {}, "", f1);
    Window form = H_NEWGETWINDOW("", 5, 10, 9, 40, Value("Test"), {}, Value::array({field}));
    H_POPUPWINDOW(form);
    return *cell;
  }
  // The calendar's title row at a window top.
  bool shows(int top, const std::string& month) { return row(top + 1).find(month) != std::string::npos; }
};

TEST_F(PlainCalendar, EnterTypesTheChosenDayIntoTheFormsDateField) {
  rt.settings().date_format = "dd/mm/yyyy";
  keys("F1");
  then([&] {
    EXPECT_TRUE(shows(0, "martie 2024")) << row(1);
    keys("Right, PgDn, Enter");
  });
  then([&] { keys("Ctrl-W"); });
  const Value d = edit_date(Value(xb::Date::from_ymd(2024, 3, 31)));
  ASSERT_TRUE(d.is_date());
  EXPECT_EQ(d.date(), xb::Date::from_ymd(2024, 5, 1));

  // Esc leaves the field as it was; the calendar comes back where it was
  // left, on the field's date.
  keys("F1");
  then([&] {
    EXPECT_TRUE(shows(0, "ianuarie 2020")) << row(1);
    keys("PgDn, Esc");
  });
  then([&] { keys("Ctrl-W"); });
  EXPECT_EQ(edit_date(Value(xb::Date::from_ymd(2020, 1, 10))).date(), xb::Date::from_ymd(2020, 1, 10));
}

// Away from a form the calendar only shows: Enter is no exit key and
// nothing is typed; the place and the date it was left on are kept, also
// after Esc, and a date given replaces the kept one.
TEST_F(PlainCalendar, KeepsItsPlaceAndDateAndTypesNothingOutsideAForm) {
  then([&] {
    EXPECT_TRUE(shows(3, "martie 2024")) << row(4);
    EXPECT_NE(row(screen().max_row()).find("Shift F1-ajutor, ESC-revenire"), std::string::npos);
    keys("Enter");
    then([&] { keys("PgDn, Esc"); });
  });
  EXPECT_TRUE(H_CALENDAR(3, 20, Value(xb::Date::from_ymd(2024, 3, 10))).is_nil());

  then([&] {
    EXPECT_TRUE(shows(3, "aprilie 2024")) << row(4);
    keys("Esc");
  });
  EXPECT_TRUE(H_CALENDAR({}, {}, Value()).is_nil());

  then([&] {
    EXPECT_TRUE(shows(3, "decembrie 1999")) << row(4);
    keys("Esc");
  });
  H_CALENDAR({}, {}, Value(xb::Date::from_ymd(1999, 12, 1)));
}

// Dragged by its frame, the calendar is found where it was left; a click
// on a day selects it.
TEST_F(PlainCalendar, ComesBackWhereItWasDragged) {
  vt->set_mouse(true);
  H_MSTART();
  then([&] {
    keys("LeftDown@3:25, Move@5:30, LeftUp@5:30");
    then([&] {
      EXPECT_TRUE(shows(5, "martie 2024")) << row(6);
      keys("LeftClick@11:" + std::to_string(25 + 2 + 3 * 3 + 1) + ", Esc");  // Thursday 14
    });
  });
  H_CALENDAR(3, 20, Value(xb::Date::from_ymd(2024, 3, 10)));
  then([&] {
    EXPECT_TRUE(shows(5, "martie 2024")) << row(6);
    const int thursday = 25 + 2 + 3 * 3;
    EXPECT_NE(attr(11, thursday + 1), attr(11, thursday - 2)) << "the 14th selected, not the 13th";
    keys("Esc");
  });
  H_CALENDAR({}, {}, Value());
  // The day clicked is the one kept.
  vt->set_mouse(false);
  H_MSTART();
  rt.settings().date_format = "dd/mm/yyyy";
  keys("F1");
  then([&] {
    EXPECT_TRUE(shows(5, "martie 2024")) << row(6);
    keys("Enter");
  });
  then([&] { keys("Ctrl-W"); });
  EXPECT_EQ(edit_date(Value(xb::Date{})).date(), xb::Date::from_ymd(2024, 3, 14));
}

// A second calendar while one runs beeps and gives nothing.
TEST_F(PlainCalendar, RunsOnceAtATime) {
  Value inner = Value("not called");
  then([&] {
    const size_t before = vt->tones().size();
    inner = H_CALENDAR(10, 10, Value());
    EXPECT_GT(vt->tones().size(), before);
    keys("Esc");
  });
  EXPECT_TRUE(H_CALENDAR(2, 2, Value()).is_nil());
  EXPECT_TRUE(inner.is_nil());
  then([&] { keys("Esc"); });
  H_CALENDAR(2, 2, Value());  // free again once ended
  EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace vd::test
