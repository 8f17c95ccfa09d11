// Script adaptors of the document type's record buffer and operations.
#include "documents/tdoc/tdoc_rec.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Loads nothing itself; it always returns nil to the script.
Value fn_tdoc_init(Args&) {
  TDOC_INIT();
  return Value();
}

Value fn_tdoc_read(Args&) {
  TDOC_READ();
  return Value();
}

Value fn_tdoc_write(Args&) { return Value(TDOC_WRITE()); }

// Argument 1 is the kind, defaulting to "". TDOC_ADD defaults its argument to "creare".
Value fn_tdoc_view(Args& a) { return Value(TDOC_VIEW(a.str(1, ""))); }
Value fn_tdoc_edit(Args& a) { return Value(TDOC_EDIT(a.str(1, ""))); }
Value fn_tdoc_add(Args& a) { return Value(TDOC_ADD(a.str(1, "creare"))); }
Value fn_tdoc_delete(Args&) { return Value(TDOC_DELETE()); }
Value fn_tdoc_desinc(Args&) { return Value(TDOC_DESINC()); }

// The names scripts call, each bound to its adaptor.
const xb::FunctionEntry kTdocRecFunctions[] = {
    {"TDOC_INIT", fn_tdoc_init},
    {"TDOC_READ", fn_tdoc_read},
    {"TDOC_WRITE", fn_tdoc_write},
    {"TDOC_VIEW", fn_tdoc_view},
    {"TDOC_EDIT", fn_tdoc_edit},
    {"TDOC_ADD", fn_tdoc_add},
    {"TDOC_DELETE", fn_tdoc_delete},
    {"TDOC_DESINC", fn_tdoc_desinc},
};

}  // namespace

XB_REGISTRATION void register_tdoc_rec_functions(xb::Registry& r) { r.add(kTdocRecFunctions); }

}  // namespace vd
