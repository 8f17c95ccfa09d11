// What the library's small dialogs share: fields bound to C++ cells, Say
// items, and a form run in its own window.
#pragma once

#include <memory>
#include <string>

#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::stock {

using Cell = std::shared_ptr<xb::Value>;

inline Cell cell(xb::Value v) { return std::make_shared<xb::Value>(std::move(v)); }

// {|x| x == NIL ? v : v := x} over a cell.
inline xb::Value bind(const Cell& c) {
  return native_block([c](xb::Runtime&, std::span<xb::Value> a) {
    if (!a.empty() && !a[0].is_nil()) *c = a[0];
    return *c;
  });
}

inline xb::Value say(int row, int col, const std::string& text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

// A Say item showing a cell through a picture.
inline xb::Value say_cell(int row, int col, const Cell& c, const std::string& picture) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), bind(c), xb::Value(picture)});
}

// A post-validation from a predicate over nothing (the cells it reads).
template <class F>
xb::Value check(F f) {
  return native_block([f](xb::Runtime&, std::span<xb::Value>) { return xb::Value(f()); });
}

// Runs the form in a window of the given box; true when accepted.
inline bool run_form(int top, int left, int height, int width, const xb::Value& title, const xb::Value& items,
                     const xb::Value& end_check = {}) {
  Window w = H_NEWGETWINDOW("", top, left, top + height - 1, left + width - 1, title, {}, items);
  if (!end_check.is_nil()) w.set(W_ENDCHECK, end_check);
  H_BEGWINDOW(w);
  xb::Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  return r.is_logical() && r.logical();
}

}  // namespace vd::stock
