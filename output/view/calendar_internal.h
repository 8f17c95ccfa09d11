// What the calendar's files share: the window's slots, the selected day
// and its moves, the painting and the help.
#pragma once

#include <string>

#include "output/view/calendar.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::calendar {

constexpr int kHeight = 11, kWidth = 24;
// xState slots: the selected day's row and the column before its cell,
// the option letters, the day of the month kept for month moves, and the
// bottom-row button ("S", "a", "l", "z") whose click ended the run.
constexpr size_t kRow = 1, kCol = 2, kOptions = 3, kAnchor = 4, kButton = 5;

xb::Date today();
// xParams i (1 today, 2 the selected day); today when it holds no date.
xb::Date date_param(const Window& w, size_t i);
int day_of(xb::Date d);
bool has_option(const Window& w, char option);
std::string button_of(const Window& w);

// The same day of the month `months` away, or that month's last day.
xb::Date months_away(xb::Date d, int months, int anchor);
// Selects d; a day-level move makes its day of the month the anchor.
void select(const Window& w, xb::Date d, bool day_move);

// The month of the selected day, its mouse zones and bottom-row buttons.
void paint(const Window& w);
// The help pages: exit keys, the navigation keys, the function keys.
void show_help(const Window& w);

}  // namespace vd::calendar
