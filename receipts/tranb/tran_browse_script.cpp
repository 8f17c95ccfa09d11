// Script adaptors of the receipts' entry and browse.
#include "receipts/tranb/tran_browse.h"
#include "receipts/tranb/tran_browse_internal.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


// Both adaptors take the first argument as text through opt_text and return the receipt function's
// result wrapped as a Value.
Value fn_op_tran(Args& a) { return Value(tran::OP_TRAN(opt_text(a, 1))); }
Value fn_tran_all(Args& a) { return Value(tran::TRAN_ALL(opt_text(a, 1))); }

// Script name to adaptor; the registration below adds the whole table.
const xb::FunctionEntry kFunctions[] = {
    {"OP_TRAN", fn_op_tran},
    {"TRAN_ALL", fn_tran_all},
};

}  // namespace

// Adds OP_TRAN and TRAN_ALL to the script registry in one call.
XB_REGISTRATION void register_tran_browse_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
