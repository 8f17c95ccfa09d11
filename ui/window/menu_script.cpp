// The menu functions for scripts.
#include "platform/xbase/runtime.h"
#include "ui/window/menu.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using ui_args::coord;
using ui_args::win;

// Reads entry n (1-based) of array argument i as an int, or gives def when the argument is no
// array, is shorter than n, or that entry is not a number; e.g. element(a, 9, 2, 0) with a[9] =
// {3} gives 0.
int element(const Args& a, size_t i, size_t n, int def) {
  if (!a[i].is_array() || a[i].arr().size() < n || !a[i].arr()[n - 1].deref().is_number()) return def;
  return static_cast<int>(a[i].arr()[n - 1].deref().n());
}

// Argument 4 is skipped: the coordinates come from arguments 2, 3 and 5, and argument 9 gives two
// numbers (defaults 1 and 0).
Value s_newmenubar(Args& a) {
  return H_NEWMENUBAR(a.str(1, ""), coord(a, 2), coord(a, 3), coord(a, 5), a[6], a[7], a[8],
                      element(a, 9, 1, 1), element(a, 9, 2, 0))
      .value();
}

Value s_newpulldown(Args& a) {
  return H_NEWPULLDOWN(a.str(1, ""), coord(a, 2), coord(a, 3), coord(a, 5), a[6], a[7], a[8],
                       element(a, 9, 1, 1))
      .value();
}

Value s_newbutton(Args& a) {
  return H_NEWBUTTON(a.str(1, ""), coord(a, 2), coord(a, 3), coord(a, 5), a[6], a[7], a[8],
                     element(a, 9, 1, 1))
      .value();
}

Value s_newbcmd(Args& a) { return H_NEWBCMD(a.str(1, ""), a[2], a[3], a[4]); }

Value s_newpcmd(Args& a) {
  return H_NEWPCMD(a.str(1, ""), a[2], a[3], static_cast<int>(a.integer(4, 0)));
}

// Gives back an empty value, whatever H_HLPMENU does.
Value s_hlpmenu(Args& a) {
  H_HLPMENU(win(a, 1));
  return {};
}

Value s_winhlpmenu(Args& a) { return WINHLPMENU(win(a, 1), a.has(2)).value(); }

// An empty window in argument 1 is reported through a.fail().
Value s_runmenubar(Args& a) {
  Window w = win(a, 1);
  if (!w) a.fail();
  return RUNMENUBAR(w, win(a, 2));
}

// Maps each script name to its handler; registration adds all eight at once.
const xb::FunctionEntry kMenuFunctions[] = {
    {"H_NEWMENUBAR", s_newmenubar}, {"H_NEWPULLDOWN", s_newpulldown}, {"H_NEWBUTTON", s_newbutton},
    {"H_NEWBCMD", s_newbcmd},       {"H_NEWPCMD", s_newpcmd},         {"H_HLPMENU", s_hlpmenu},
    {"WINHLPMENU", s_winhlpmenu},   {"RUNMENUBAR", s_runmenubar},
};

}  // namespace

XB_REGISTRATION void register_menu_functions(xb::Registry& r) { r.add(kMenuFunctions); }

}  // namespace vd
