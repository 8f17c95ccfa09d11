// Script adaptors of the receipts' entry and browse.
#include "receipts/tranb/tran_browse.h"
#include "receipts/tranb/tran_browse_internal.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

std::string text_arg(const Args& a, size_t i) { return a[i].is_string() ? a[i].str() : ""; }

Value fn_op_tran(Args& a) { return Value(tran::OP_TRAN(text_arg(a, 1))); }
Value fn_tran_all(Args& a) { return Value(tran::TRAN_ALL(text_arg(a, 1))); }

const xb::FunctionEntry kFunctions[] = {
    {"OP_TRAN", fn_op_tran},
    {"TRAN_ALL", fn_tran_all},
};

}  // namespace

void register_tran_browse_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
