// Script adaptors of the document type's record buffer and operations.
#include "documents/tdoc_rec.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value fn_tdoc_init(Args&) {
  TDOC_INIT();
  return Value();
}

Value fn_tdoc_read(Args&) {
  TDOC_READ();
  return Value();
}

Value fn_tdoc_write(Args&) { return Value(TDOC_WRITE()); }

const xb::FunctionEntry kTdocRecFunctions[] = {
    {"TDOC_INIT", fn_tdoc_init},
    {"TDOC_READ", fn_tdoc_read},
    {"TDOC_WRITE", fn_tdoc_write},
};

}  // namespace

void register_tdoc_rec_functions(xb::Registry& r) { r.add(kTdocRecFunctions); }

}  // namespace vd
