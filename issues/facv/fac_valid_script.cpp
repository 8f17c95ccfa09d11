// Script adaptors of the validation; the module's registration.
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_run.h"
#include "platform/xbase/optional_args.h"

namespace vd {

// These two are called at the end of register_fac_valid_functions, so one registration adds all
// three groups.
XB_REGISTRATION void register_fac_xf_functions(xb::Registry& r);
XB_REGISTRATION void register_fac_print_functions(xb::Registry& r);

namespace {

using xb::Args;
using xb::Value;

// FAC_VALID(cState, xNegStock)
Value fn_valid(Args& a) { return Value(FAC_VALID(opt_text(a, 1), a.count() >= 2 ? a[2].deref() : Value())); }
// These adaptors ignore their arguments and wrap the result as a script value.
Value fn_init(Args&) { return Value(FAC_INITIALIZARE()); }
Value fn_lotmfilt(Args&) { return Value(FAC_LOTMFILT()); }
Value fn_terminare(Args&) { return Value(FAC_TERMINARE()); }

// Maps each script name to its adaptor; XF_INCASARE goes straight to facvalid::fn_xf_incasare.
const xb::FunctionEntry kFunctions[] = {
    {"FAC_VALID", fn_valid},        {"FAC_INITIALIZARE", fn_init},          {"FAC_LOTMFILT", fn_lotmfilt},
    {"FAC_TERMINARE", fn_terminare}, {"XF_INCASARE", facvalid::fn_xf_incasare},
};

XB_REGISTRATION void register_validation(xb::Registry& r) { r.add(kFunctions); }

}  // namespace

// Registers the five functions above, then the XF and print functions.
XB_REGISTRATION void register_fac_valid_functions(xb::Registry& r) {
  register_validation(r);
  register_fac_xf_functions(r);
  register_fac_print_functions(r);
}

}  // namespace vd
