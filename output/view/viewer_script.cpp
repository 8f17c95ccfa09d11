// Script adaptors of the text viewer.
#include "output/view/viewer.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using ui_args::coord;
using ui_args::win;

xb::Value s_H_NEWTEXTWINDOW(xb::Args& a) {
  // Each argument is taken by its 1-based position: the first is a string that defaults to "v"
  // when omitted, the next four go through coord, and the last four pass through unchanged.
  return H_NEWTEXTWINDOW(a.str(1, "v"), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[6], a[7], a[8], a[9])
      .value();
}

xb::Value s_H_RUNVIEWER(xb::Args& a) { return run_viewer(ui_args::need_win(a, 1)); }

xb::Value s_H_PRINTTEXT(xb::Args& a) {
  // When omitted, argument 3 defaults to 4 and argument 4 to false; the integer is narrowed to int
  // before the call.
  return xb::Value(H_PRINTTEXT(a[1], a[2], static_cast<int>(a.integer(3, 4)), a.log(4, false), a[5]));
}

xb::Value s_H_PRINTMEMO(xb::Args& a) {
  return xb::Value(H_PRINTMEMO(a[1], a.str(2, ""), static_cast<int>(a.integer(3, 4)), a.log(4, false), a[5]));
}

const xb::FunctionEntry kFunctions[] = {
    {"H_NEWTEXTWINDOW", s_H_NEWTEXTWINDOW},
    {"H_RUNVIEWER", s_H_RUNVIEWER},
    {"H_PRINTTEXT", s_H_PRINTTEXT},
    {"H_PRINTMEMO", s_H_PRINTMEMO},
};

}  // namespace

// Adds the four adaptors of kFunctions under the names the scripts call them by.
XB_REGISTRATION void register_viewer_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
