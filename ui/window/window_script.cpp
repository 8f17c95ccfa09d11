// The window functions for scripts.
#include "platform/xbase/runtime.h"
#include "ui/input/script_args.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using ui_args::coord;
using ui_args::win;
using ui_args::win_list;

// Arguments 2 to 5 are optional coordinates; 6 to 10 are passed on as raw values. The new window
// is returned as a script value.
Value s_newwindow(Args& a) {
  return H_NEWWINDOW(a.str(1, ""), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[6], a[7],
                     a[8], a[9], a[10])
      .value();
}

// An argument that is not a window fails the call before anything is created.
Value s_createwindow(Args& a) {
  Window w = win(a, 1);
  if (!w) a.fail();
  H_CREATEWINDOW(w);
  return w.value();
}

// Without an argument, returns the active window. With one, activates it and returns it.
Value s_actwindow(Args& a) {
  if (!a.has(1)) return H_ACTWINDOW().value();
  Window w = win(a, 1);
  H_ACTWINDOW(w);
  return w.value();
}

Value s_runwindow(Args&) { return H_RUNWINDOW(); }
// Both flags default to false when omitted.
Value s_deactwindow(Args& a) { return H_DEACTWINDOW(a.log(1, false), a.log(2, false)).value(); }

Value s_destroywindow(Args& a) {
  H_DESTROYWINDOW(win(a, 1));
  return {};
}

Value s_popupwindow(Args& a) {
  Window w = win(a, 1);
  if (!w) a.fail();
  return H_POPUPWINDOW(w, win(a, 2));
}

Value s_waitblock(Args& a) {
  Window w = win(a, 1);
  if (!w) a.fail();
  xb::BlockPtr work = a.block(2);
  // The lambda captures the block and the arguments by reference. This holds because H_WAITBLOCK
  // calls it before returning.
  return H_WAITBLOCK(w, [&] { return work->call(a.rt(), {}); });
}

Value s_begwindow(Args& a) {
  H_BEGWINDOW(win(a, 1), win(a, 2));
  return {};
}

Value s_endwindow(Args& a) {
  H_ENDWINDOW(win(a, 1), win(a, 2));
  return {};
}

Value s_execwindow(Args& a) {
  Window w = win(a, 1);
  if (!w) a.fail();
  return H_EXECWINDOW(w);
}

Value s_multiwindow(Args& a) {
  // The start position defaults to 1 and the end action is the raw fourth argument.
  return H_MULTIWINDOW(win_list(a, 1), win(a, 2), static_cast<int>(a.integer(3, 1)), a[4]);
}

Value s_inmultiwindowl(Args& a) { return Value(H_INMULTIWINDOWL(win(a, 1))); }
Value s_mmwin(Args& a) { return Value::num(H_MMWIN(win_list(a, 1), win(a, 2))); }

// Arguments 3 and 5 are not read, because H_NEWSCREEN always spans the full width. The title is
// used only when it is a string, and the fill defaults to a blank.
Value s_newscreen(Args& a) {
  std::optional<int> top = coord(a, 2), bottom = coord(a, 4);
  std::string title = a[6].is_string() ? a.str(6) : std::string();
  std::string fill = a[8].is_string() ? a.str(8) : std::string(" ");
  return H_NEWSCREEN(a.str(1, ""), top, bottom, title, a[7], fill).value();
}

Value s_row(Args&) { return Value::num(H_ROW()); }
Value s_col(Args&) { return Value::num(H_COL()); }

Value s_setpos(Args& a) {
  H_SETPOS(coord(a, 1), coord(a, 2));
  return {};
}

Value s_maxrow(Args&) { return Value::num(H_MAXROW()); }
Value s_maxcol(Args&) { return Value::num(H_MAXCOL()); }
// Omitted offsets default to 0, which gives the window's origin.
Value s_screenrow(Args& a) { return Value::num(H_SCREENROW(static_cast<int>(a.integer(1, 0)))); }
Value s_screencol(Args& a) { return Value::num(H_SCREENCOL(static_cast<int>(a.integer(1, 0)))); }

Value s_screenout(Args& a) {
  H_SCREENOUT(a[1], a[2].is_string() ? a.str(2) : std::string());
  return {};
}

// The size has no default, unlike the offsets of H_SCREENROW and H_SCREENCOL.
Value s_wtop(Args& a) { return Value::num(H_WTOP(static_cast<int>(a.integer(1)))); }
Value s_wleft(Args& a) { return Value::num(H_WLEFT(static_cast<int>(a.integer(1)))); }
Value s_wbottom(Args& a) { return Value::num(H_WBOTTOM(static_cast<int>(a.integer(1)))); }
Value s_wright(Args& a) { return Value::num(H_WRIGHT(static_cast<int>(a.integer(1)))); }

// The script names mapped to the wrappers above; registration adds them all at once.
const xb::FunctionEntry kWindowFunctions[] = {
    {"H_NEWWINDOW", s_newwindow},       {"H_CREATEWINDOW", s_createwindow},
    {"H_ACTWINDOW", s_actwindow},       {"H_RUNWINDOW", s_runwindow},
    {"H_DEACTWINDOW", s_deactwindow},   {"H_DESTROYWINDOW", s_destroywindow},
    {"H_POPUPWINDOW", s_popupwindow},   {"H_WAITBLOCK", s_waitblock},   {"H_BEGWINDOW", s_begwindow},
    {"H_ENDWINDOW", s_endwindow},       {"H_EXECWINDOW", s_execwindow},
    {"H_MULTIWINDOW", s_multiwindow},   {"H_INMULTIWINDOWL", s_inmultiwindowl},
    {"H_MMWIN", s_mmwin},               {"H_NEWSCREEN", s_newscreen},
    {"H_ROW", s_row},                   {"H_COL", s_col},
    {"H_SETPOS", s_setpos},             {"H_MAXROW", s_maxrow},
    {"H_MAXCOL", s_maxcol},             {"H_SCREENROW", s_screenrow},
    {"H_SCREENCOL", s_screencol},       {"H_SCREENOUT", s_screenout},
    {"H_WTOP", s_wtop},                 {"H_WLEFT", s_wleft},
    {"H_WBOTTOM", s_wbottom},           {"H_WRIGHT", s_wright},
};

}  // namespace

XB_REGISTRATION void register_window_functions(xb::Registry& r) { r.add(kWindowFunctions); }

}  // namespace vd
