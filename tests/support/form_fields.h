// What a form's fields say of themselves: the status each GET keeps in its
// cargo (locked, validated, ...), read off the form's window or off the
// GETN_ variable a form leaves for each field; and the text a buffer
// variable holds.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vdtest {

// The text a variable holds, "" when it holds none.
inline std::string str_of(const char* name) {
  const xb::Value* v = xb::Runtime::current().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

// The status of the field whose GET the form left in GETN_<field>, 0 when
// there is none.
inline int field_status(const std::string& field) {
  const xb::Value* f = xb::Runtime::current().var("GETN_" + field);
  if (!f || !f->deref().is_array()) return 0;
  return static_cast<int>(f->deref().arr()[vd::G_CARGO - 1].arr()[vd::GC_STATUS - 1].n());
}

// The names of the form's fields that are not locked, in order and
// between blanks, each without its five-letter prefix.
inline std::string editable_fields(const vd::Window& form) {
  std::string editable;
  for (const xb::Value& item : form.slot(vd::W_ITEMS).arr()) {
    if (!vd::is_field(item) ||
        static_cast<int>(item.arr()[vd::G_CARGO - 1].arr()[vd::GC_STATUS - 1].n()) == vd::kLocked)
      continue;
    editable += (editable.empty() ? "" : " ") + item.arr()[vd::G_NAME - 1].str().substr(5);
  }
  return editable;
}

}  // namespace vdtest
