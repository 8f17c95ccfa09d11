// The calendar (window kind "N"): one month, Monday first, whose chosen
// day goes back to where the user came from.  The pattern calendar types
// the day, written by a date pattern ("aaaa.ll.zz"), into the current
// browse filter.
#pragma once

#include <string>

#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

// xParams {today, selected date, false}; xState {row of the selected
// day, column before its cell, option letters ("E" Enter types into a
// form field, "a", "l", "z" the pattern calendar's buttons)}.  Size 11
// by 24.
Window H_NEWCALENDAR(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                     const xb::Value& title, const xb::Value& palette, const xb::Value& params);
// The run loop: true or false from the exit key that ended it.
xb::Value run_calendar(const Window& w);
// The plain calendar at a place (default where the last one was left) on
// dDate (default the last date chosen).  Over a form's date field Enter
// types the chosen day into it (Ctrl Y and the day in the program's date
// format) and gives that day; otherwise NIL.  One at a time: a second call
// beeps.
xb::Value H_CALENDAR(Coord top, Coord left, const xb::Value& date);
// The pattern calendar: xDate (a text read by the pattern, or a date) is
// the day shown first; Enter puts Ctrl Y and the chosen day, written by
// the pattern, into the keyboard buffer; after a click on "An" only the
// year is typed, after "Lu" the year and month (or the month), when the
// pattern begins with them.  True when a day was chosen.
bool H_HCALENDAR(Coord top, Coord left, const xb::Value& date, const std::string& pattern);

// The month picker: Enter types Ctrl Y and the month as two digits (then
// Enter when `enter`).  True when a month was chosen.
bool X_HLUNA(Coord top, Coord left, const xb::Value& month, bool enter);

// The F1 of a form's date field: the pattern calendar on the field's value,
// the chosen day typed in the program's date format.
xb::Value date_field_calendar();

// Forgets the remembered place and date (tests).
void reset_calendar();

void register_calendar_functions(xb::Registry& r);

}  // namespace vd
