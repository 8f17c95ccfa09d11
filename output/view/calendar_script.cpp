// Script adaptors of the calendar.
#include "output/view/calendar.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using ui_args::coord;

// Script arguments map in order: argument 1 is the window type, "N" when absent; arguments 2 to 5
// are the coordinates, and 6 to 8 pass through as given.
xb::Value s_H_NEWCALENDAR(xb::Args& a) {
  return H_NEWCALENDAR(a.str(1, "N"), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[6], a[7], a[8]).value();
}

xb::Value s_H_RUNCALENDAR(xb::Args& a) { return run_calendar(ui_args::need_win(a, 1)); }

// The default pattern "aaaa.ll.zz" contains "aa.", "ll" and ".zz", so it turns on all three
// options a, l and z.
xb::Value s_H_HCALENDAR(xb::Args& a) {
  return xb::Value(H_HCALENDAR(coord(a, 1), coord(a, 2), a[3], a.str(4, "aaaa.ll.zz")));
}

xb::Value s_H_CALENDAR(xb::Args& a) { return H_CALENDAR(coord(a, 1), coord(a, 2), a[3]); }

// The fourth argument defaults to false, so the month is typed without a following Enter.
xb::Value s_X_HLUNA(xb::Args& a) { return xb::Value(X_HLUNA(coord(a, 1), coord(a, 2), a[3], a.log(4, false))); }

const xb::FunctionEntry kFunctions[] = {
    {"H_CALENDAR", s_H_CALENDAR},
    {"H_NEWCALENDAR", s_H_NEWCALENDAR},
    {"H_RUNCALENDAR", s_H_RUNCALENDAR},
    {"H_HCALENDAR", s_H_HCALENDAR},
    {"X_HLUNA", s_X_HLUNA},
};

}  // namespace

// Registers all five adaptors under their script names.
XB_REGISTRATION void register_calendar_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
