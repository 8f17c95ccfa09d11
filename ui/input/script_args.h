// Arguments of the user-interface functions as scripts pass them: windows,
// lists of windows, screen positions and waits.  Not for callers outside
// the script adaptors.
#pragma once

#include <optional>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd::ui_args {

// Argument i as a window: NIL is "none", anything else that is not a
// window record is an argument error.
inline Window win(const xb::Args& a, size_t i) {
  if (!a.has(i)) return {};
  Window w = Window::from(a[i]);
  if (!w) a.fail();
  return w;
}

// Argument i as the window a function works on: missing, NIL or anything
// else that is not a window record is an argument error.
inline Window need_win(const xb::Args& a, size_t i) {
  Window w = win(a, i);
  if (!w) a.fail();
  return w;
}

// An array of windows (NIL: none).
inline std::vector<Window> win_list(const xb::Args& a, size_t i) {
  std::vector<Window> out;
  if (!a.has(i)) return out;
  for (const xb::Value& v : *a.array(i)) out.push_back(Window::from(v));
  return out;
}

// A row or column; NIL leaves the choice to the function.
inline Coord coord(const xb::Args& a, size_t i) {
  if (!a.has(i)) return std::nullopt;
  return a.int_num(i);
}

// A wait in seconds; NIL: the function's own.
inline std::optional<double> wait_arg(const xb::Args& a, size_t i) {
  if (!a.has(i)) return std::nullopt;
  return a.num(i);
}

}  // namespace vd::ui_args
