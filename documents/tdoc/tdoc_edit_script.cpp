// Script adaptors of the document types' section editor and files.
#include "documents/tdoc/tdoc_edit.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value fn_opform(Args& a) { return Value(TDOC_OPFORM(a.str(1, ""), a.str(2, "E"))); }
Value fn_exp(Args& a) { return Value(TDOC_EXP(a.str(1, ""))); }
Value fn_imp(Args& a) { return Value(TDOC_IMP(a.str(1, ""))); }

const xb::FunctionEntry kTdocEditFunctions[] = {
    {"TDOC_OPFORM", fn_opform},
    {"TDOC_EXP", fn_exp},
    {"TDOC_IMP", fn_imp},
};

}  // namespace

XB_REGISTRATION void register_tdoc_edit_functions(xb::Registry& r) { r.add(kTdocEditFunctions); }

}  // namespace vd
