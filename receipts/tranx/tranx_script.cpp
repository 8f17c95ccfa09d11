// Script adaptors of the receipts' packages.
#include "receipts/tranx/tranx.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


Value fn_export(Args& a) { return Value(TRAN_EXPORT(opt_text(a, 1), opt_text(a, 2))); }
Value fn_import(Args& a) { return Value(TRAN_IMPORT(opt_text(a, 1))); }
Value fn_jimport(Args& a) { return Value(TRAN_JIMPORT(opt_text(a, 1), opt_text(a, 2))); }

const xb::FunctionEntry kFunctions[] = {
    {"TRAN_EXPORT", fn_export},
    {"TRAN_IMPORT", fn_import},
    {"TRAN_JIMPORT", fn_jimport},
};

}  // namespace

void register_tranx_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
