// Script adaptors of the cash register's entry and view.
#include "payments/functions.h"
#include "payments/incb/inc_browse.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A missing or non-string first argument becomes an empty operation string.
Value fn_op_inc(Args& a) { return Value(inc::OP_INC(a[1].is_string() ? a[1].str() : "")); }
Value fn_inc_view(Args&) { return Value(inc::INC_VIEW()); }
// Without a width argument the help uses 40.
Value fn_hlp_obs2fac(Args& a) { return Value(inc::HLP_OBS2FAC(a.str(1, ""), static_cast<int>(a.num(2, 40)))); }

const xb::FunctionEntry kFunctions[] = {
    {"OP_INC", fn_op_inc},
    {"INC_VIEW", fn_inc_view},
    {"HLP_OBS2FAC", fn_hlp_obs2fac},
};

}  // namespace

// Adds the three script functions to the registry.
XB_REGISTRATION void register_inc_browse_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
