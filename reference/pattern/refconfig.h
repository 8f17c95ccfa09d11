// Builders for the pieces of a RefTable configuration: form items, browse
// and picker columns, listing columns.  A member table lists dozens of
// them, so each builder takes the usual values in the order they are read
// on screen (place, label, field, then how it is typed) and leaves the rest
// at the component's defaults; a rarer setting is one assignment after it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "reference/pattern/refpattern.h"

namespace vd::ref {

// A label at (row, col) with the buffer field after it ("" a label alone).
inline FormItem form_item(int row, int col, std::string label, std::string field, std::string picture = "",
                          Editable editable = Editable::kAlways, xb::Value valid = {}) {
  FormItem f;
  f.row = row;
  f.col = col;
  f.label = std::move(label);
  f.field = std::move(field);
  f.picture = std::move(picture);
  f.editable = editable;
  f.valid = std::move(valid);
  return f;
}

// The key: typed when adding only.
inline FormItem key_item(int row, int col, std::string label, std::string field, std::string picture = "",
                         xb::Value valid = {}) {
  return form_item(row, col, std::move(label), std::move(field), std::move(picture), Editable::kAddOnly,
                   std::move(valid));
}

// A name: must not stay empty.
inline FormItem name_item(int row, int col, std::string label, std::string field, std::string picture = "",
                          int shown = 0) {
  FormItem f = form_item(row, col, std::move(label), std::move(field), std::move(picture));
  f.required = true;
  f.shown = shown;
  return f;
}

// The item with its post-validation and F1 help.
inline FormItem checked(FormItem f, xb::Value valid, xb::Value f1 = {}) {
  f.valid = std::move(valid);
  f.f1 = std::move(f1);
  return f;
}
inline FormItem with_help(FormItem f, xb::Value f1) {
  f.f1 = std::move(f1);
  return f;
}

// The item scrolled in a window narrower than its field ("@S").
inline FormItem shown_as(FormItem f, int shown) {
  f.shown = shown;
  return f;
}

// A browse or picker column; its heading's length is its width.
inline Column column(std::string heading, std::string field, Filter filter = Filter::kCode, int order = 0,
                     std::function<xb::Value()> value = {}) {
  Column c;
  c.heading = std::move(heading);
  c.field = std::move(field);
  c.filter = filter;
  c.order = order;
  c.value = std::move(value);
  return c;
}

// A listing column; width 0 is the heading's length.
inline PrintColumn print_column(std::string heading, std::string field, int width = 0,
                                std::function<xb::Value()> value = {}) {
  PrintColumn p;
  p.heading = std::move(heading);
  p.field = std::move(field);
  p.width = width;
  p.value = std::move(value);
  return p;
}

}  // namespace vd::ref
