// The script adaptors of VDREMO's own versions of the variant switches.
#include "vdremo/functions.h"

#include "vdremo/vdremo.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value s_x_vdremo(Args&) { return Value(vdremo::X_VDREMO()); }

Value s_x_fsimpl(Args& a) {
  if (a[1].is_string()) return Value(vdremo::X_FSIMPL(a[1].str()));
  return Value(vdremo::X_FSIMPL());
}

Value s_x_optloc(Args& a) { return Value(vdremo::X_OPTLOC(a.str(1, ""))); }
Value s_x_depanare(Args&) { return Value(vdremo::X_DEPANARE()); }
Value s_t_period(Args&) { return Value(vdremo::T_PERIOD()); }

Value s_op_cart(Args&) {
  vdremo::OP_CART();
  return Value();
}

Value s_hlp_clas(Args&) {
  vdremo::HLP_CLAS();
  return Value();
}

Value s_vf_clas(Args&) { return Value(vdremo::VF_CLAS()); }

// The function that called the lookup: the frame under the adaptor's own.
Value s_hlp_cor(Args& a) { vdremo::HLP_COR(a.rt().procname(1)); }
Value s_vf_cor(Args& a) { vdremo::VF_COR(a.rt().procname(1)); }

const xb::FunctionEntry kOwnVersions[] = {
    {"X_VDREMO", s_x_vdremo}, {"X_FSIMPL", s_x_fsimpl}, {"X_OPTLOC", s_x_optloc}, {"X_DEPANARE", s_x_depanare},
    {"T_PERIOD", s_t_period}, {"OP_CART", s_op_cart},   {"HLP_CLAS", s_hlp_clas}, {"VF_CLAS", s_vf_clas},
    {"HLP_COR", s_hlp_cor},   {"VF_COR", s_vf_cor},
};

}  // namespace

// VDREMO's switches take the place of the goods program's under the same
// names: it is that program with its own menu and simplified mode.
XB_REGISTRATION void register_vdremo_own_versions(xb::Registry& r) { r.replace(kOwnVersions); }

}  // namespace vd
