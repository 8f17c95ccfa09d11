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
// day, column before its cell, option letters}.  Size 11 by 24.
Window H_NEWCALENDAR(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                     const xb::Value& title, const xb::Value& palette, const xb::Value& params);
// The run loop: true or false from the exit key that ended it.
xb::Value run_calendar(const Window& w);
// The pattern calendar: xDate (a text read by the pattern, or a date) is
// the day shown first; Enter puts Ctrl Y and the chosen day, written by
// the pattern, into the keyboard buffer.  True when a day was chosen.
bool H_HCALENDAR(Coord top, Coord left, const xb::Value& date, const std::string& pattern);

// The F1 of a form's date field: the pattern calendar on the field's value,
// the chosen day typed in the program's date format.
xb::Value date_field_calendar();

// Forgets the remembered place (tests).
void reset_calendar();

void register_calendar_functions(xb::Registry& r);

}  // namespace vd
