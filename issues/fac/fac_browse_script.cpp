// Script adaptors of the issue documents' entry, browse and F3.
#include "issues/fac/fac_browse.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


Value fn_op_fac(Args& a) { return Value(fac::OP_FAC(opt_text(a, 1))); }
Value fn_fac_all(Args& a) { return Value(fac::FAC_ALL(opt_text(a, 1))); }
Value fn_fac_hcif(Args&) { return Value(fac::FAC_HCIF()); }

const xb::FunctionEntry kFunctions[] = {
    {"OP_FAC", fn_op_fac},
    {"FAC_ALL", fn_fac_all},
    {"FAC_HCIF", fn_fac_hcif},
};

}  // namespace

XB_REGISTRATION void register_fac_browse_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
