// Script adaptors of the text editors.
#include "output/view/editor.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using ui_args::coord;
using ui_args::win;

xb::Value s_H_NEWMEMO(xb::Args& a) {
  // The first argument defaults to "e". Arguments 6 to 9 are passed unconverted.
  return H_NEWMEMO(a.str(1, "e"), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[6], a[7], a[8], a[9]).value();
}

// MEMOEDIT gets the whole argument span and does its own 1-based checks and defaults.
xb::Value s_MEMOEDIT(xb::Args& a) { return MEMOEDIT(a.all()); }

// Wraps any function of three ints as a script function. Missing arguments default to 0, 1 and 0.
template <int (*F)(int, int, int)>
xb::Value s_udf(xb::Args& a) {
  return xb::Value::num(F(static_cast<int>(a.integer(1, 0)), static_cast<int>(a.integer(2, 1)),
                          static_cast<int>(a.integer(3, 0))));
}

xb::Value s_DISP_MEMOSTAT(xb::Args& a) {
  // The window argument is required and is checked through need_win. The call returns nil.
  DISP_MEMOSTAT(ui_args::need_win(a, 1), a.int_num(2, 1), a.int_num(3, 0));
  return {};
}

xb::Value s_H_ASCII_HELP(xb::Args&) {
  H_ASCII_HELP();
  return {};
}

xb::Value s_H_VIEWFILE(xb::Args& a) {
  return H_VIEWFILE(a.str(1), a.str(2, ""), static_cast<int>(a.integer(3, 0)), static_cast<int>(a.integer(4, 66)),
                    a.str(5, ""));
}

xb::Value s_H_EDITFILE(xb::Args& a) {
  return xb::Value(H_EDITFILE(a.str(1), a.str(2, ""), static_cast<int>(a.integer(3, 0)),
                              static_cast<int>(a.integer(4, 66)), a.str(5, "")));
}

// Script names mapped to their adaptors. register_editor_functions adds the whole table.
const xb::FunctionEntry kFunctions[] = {
    {"H_NEWMEMO", s_H_NEWMEMO},         {"MEMOEDIT", s_MEMOEDIT},
    {"H_MEMOF_V", s_udf<H_MEMOF_V>},    {"H_MEMOF_E", s_udf<H_MEMOF_E>},
    {"DISP_MEMOSTAT", s_DISP_MEMOSTAT}, {"H_ASCII_HELP", s_H_ASCII_HELP},
    {"H_VIEWFILE", s_H_VIEWFILE},       {"H_EDITFILE", s_H_EDITFILE},
};

}  // namespace

XB_REGISTRATION void register_editor_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
