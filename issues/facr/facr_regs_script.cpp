// Script adaptors of the issue-lines register, its listing, the return
// lines' work table and their pick lists.
#include "issues/facr/facr_regs.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

facr_regs::PickArgs pick_args(const Args& a) {
  // The placement arguments are read into PickArgs as optional values. Any that are missing stay
  // unset.
  auto p = xb::opt_place<facr_regs::PickArgs>(a);
  return p;
}

Value fn_facr_all(Args& a) { return Value(facr_regs::FACR_ALL(opt_text(a, 1))); }
Value fn_facr_print(Args&) { return Value(facr_regs::FACR_PRINT()); }
Value fn_facrr_extclient(Args& a) { return Value(facr_regs::FACRR_EXTCLIENT(opt_text(a, 1))); }
// HLP_FACRR takes its start key from argument 4.
Value fn_hlp_facrr(Args& a) { return Value(facr_regs::HLP_FACRR(pick_args(a), opt_text(a, 4))); }
Value fn_hlp_facrret(Args& a) { return Value(facr_regs::HLP_FACRRET(pick_args(a))); }

// The script names map to adaptors that return each function's logical result as a script value.
const xb::FunctionEntry kFunctions[] = {
    {"FACR_ALL", fn_facr_all},       {"FACR_PRINT", fn_facr_print}, {"FACRR_EXTCLIENT", fn_facrr_extclient},
    {"HLP_FACRR", fn_hlp_facrr},     {"HLP_FACRRET", fn_hlp_facrret},
};

}  // namespace

// All five adaptors are added to the registry in one call.
XB_REGISTRATION void register_facr_regs_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
