// Script adaptors of the issue header form and its record operations.
#include <memory>

#include "issues/fac/fac_form.h"
#include "platform/xbase/runtime.h"
#include "ui/form/block.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value fn_gets(Args&) { return FAC_GETS().value(); }
Value fn_view(Args&) { return Value(FAC_VIEW() || true); }
Value fn_edit(Args&) { return Value(FAC_EDIT() || true); }
Value fn_add(Args&) { return Value(FAC_ADD() || true); }
Value fn_delete(Args&) { return Value(FAC_DELETE() || true); }

// FAC_WTXT(@nRow) -> the free-text window (NIL when none); nRow the row after it.
Value fn_wtxt(Args& a) {
  int row = static_cast<int>(a.num(1, 1));
  Window w = FAC_WTXT(row);
  a.set_ref(1, Value::num(row));
  return w ? w.value() : Value();
}

// XREAD_NRCMD(@cNrCmd, nStatus, nRow, nCol, oWindow, aItems): the field is
// appended to aItems.  A number passed by value is edited in a copy.
Value fn_xread_nrcmd(Args& a) {
  const Value& items = a[6];
  if (!items.is_array()) return Value();
  xb::Ref cell = a.ref(1);
  if (!cell) cell = std::make_shared<Value>(a[1].is_string() ? a[1] : Value(std::string()));
  Value block = native_block([cell](xb::Runtime&, std::span<Value> v) {
    if (!v.empty() && v[0].is_string()) *cell = v[0];
    return *cell;
  });
  xb::Array list;
  Value f = XREAD_NRCMD(block, static_cast<int>(a.num(2, 1)), static_cast<int>(a.num(3, 0)),
                        static_cast<int>(a.num(4, 0)), Window::from(a[5]), list);
  items.arr().push_back(f);
  return f;
}

const xb::FunctionEntry kFunctions[] = {
    {"FAC_GETS", fn_gets},   {"FAC_VIEW", fn_view}, {"FAC_EDIT", fn_edit},         {"FAC_ADD", fn_add},
    {"FAC_DELETE", fn_delete}, {"FAC_WTXT", fn_wtxt}, {"XREAD_NRCMD", fn_xread_nrcmd},
};

}  // namespace

XB_REGISTRATION void register_fac_form_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
