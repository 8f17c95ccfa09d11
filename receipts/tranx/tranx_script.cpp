// Script adaptors of the receipts' packages.
#include "receipts/tranx/tranx.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

std::string text_arg(const Args& a, size_t i) { return a[i].is_string() ? a[i].str() : ""; }

Value fn_export(Args& a) { return Value(TRAN_EXPORT(text_arg(a, 1), text_arg(a, 2))); }
Value fn_import(Args& a) { return Value(TRAN_IMPORT(text_arg(a, 1))); }
Value fn_jimport(Args& a) { return Value(TRAN_JIMPORT(text_arg(a, 1), text_arg(a, 2))); }

const xb::FunctionEntry kFunctions[] = {
    {"TRAN_EXPORT", fn_export},
    {"TRAN_IMPORT", fn_import},
    {"TRAN_JIMPORT", fn_jimport},
};

}  // namespace

void register_tranx_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
