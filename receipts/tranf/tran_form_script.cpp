// Script adaptors of the receipt form and its record operations.
#include "receipts/tranf/tran_form.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Hands the script the value TRAN_GETS returns.
Value fn_gets(Args&) { return TRAN_GETS().value(); }
// The form operation runs for its effect, but the script always receives true, whatever TRAN_VIEW
// returned; the three adaptors below do the same.
Value fn_view(Args&) { return Value(TRAN_VIEW() || true); }
Value fn_edit(Args&) { return Value(TRAN_EDIT() || true); }
Value fn_add(Args&) { return Value(TRAN_ADD() || true); }
Value fn_delete(Args&) { return Value(TRAN_DELETE() || true); }

// Maps each script name to its adaptor; a script calls the form by these names.
const xb::FunctionEntry kFunctions[] = {
    {"TRAN_GETS", fn_gets}, {"TRAN_VIEW", fn_view},     {"TRAN_EDIT", fn_edit},
    {"TRAN_ADD", fn_add},   {"TRAN_DELETE", fn_delete},
};

}  // namespace

// Adds the whole table to the registry in one call.
XB_REGISTRATION void register_tran_form_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
