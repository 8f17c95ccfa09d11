// VDREMI's small public functions, the function families it makes callable
// by name, and the script adaptors of the module.
#include <algorithm>

#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "program/families.h"
#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"
#include "platform/dbf/workareas.h"

namespace vd {

std::string M_IMPEXPC(std::optional<std::string> code) {
  // The code is kept in the program state, so it lasts until the next call that sets it.
  std::string& stored = vdremi::program().batch_code;
  if (code) {
    stored = *code;
    // The stored code is upper-cased, so "ab" is stored and returned as "AB".
    std::transform(stored.begin(), stored.end(), stored.begin(), [](unsigned char c) { return std::toupper(c); });
  }
  return stored;
}

bool X_OPTLOC(const std::string& letter) {
  // "R" is true when tables open shared by default.
  if (letter == "R") return !dbf::WorkAreas::of(vdremi::rt()).default_exclusive;
  if (letter == "$") return vdremi::program().mode_arg == "$";
  // Letters other than "R" and "$" are always true.
  return true;
}

// This reports the "$" start flag, which is separate from mode_arg.
bool X_DEPANARE() { return vdremi::program().started_with_dollar; }
bool X_VDREMO() { return false; }
bool X_FSIMPL() { return false; }
bool T_PERIOD() { return true; }
void OP_CART() {}
void HLP_CLAS() {}
bool VF_CLAS() { return false; }

// Ends through H_END with the configuration code and a message naming the function that called it.
void HLP_COR(const std::string& caller) { H_END(kEndConfig, caller + " implementat local !"); }
void VF_COR(const std::string& caller) { H_END(kEndConfig, caller + " implementat local !"); }

// The families every program links, then the goods program's own.
void FUNCTIIEXTERNE(xb::Registry& r) {
  ::vd::program::register_families(r);
  // The shared families are registered first, then the goods program's own functions.
  register_goods_functions(r);
}

// --- Script adaptors -------------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

Value s_x_infgen(Args&) {
  X_INFGEN();
  return Value();
}
Value s_x_esc(Args&) { return X_ESC(); }
Value s_x_getinfo(Args&) { return Value(X_GETINFO()); }
Value s_xnotite(Args&) { return Value(XNOTITE()); }

Value s_m_impexpc(Args& a) {
  // Only a string argument sets the code. Any other argument, or none, just reads the stored code.
  if (a[1].is_string()) return Value(M_IMPEXPC(a[1].str()));
  return Value(M_IMPEXPC());
}

// A missing argument becomes "", which X_OPTLOC answers with true.
Value s_x_optloc(Args& a) { return Value(X_OPTLOC(a.str(1, ""))); }
Value s_x_depanare(Args&) { return Value(X_DEPANARE()); }
Value s_get_lotfv(Args&) { return Value::num(GET_LOTFV()); }
Value s_x_vdremo(Args&) { return Value(X_VDREMO()); }
Value s_x_fsimpl(Args&) { return Value(X_FSIMPL()); }
Value s_t_period(Args&) { return Value(T_PERIOD()); }
Value s_op_cart(Args&) { return Value(); }
Value s_hlp_clas(Args&) { return Value(); }
Value s_vf_clas(Args&) { return Value(VF_CLAS()); }

// The function that called the lookup: the frame under the adaptor's own.
Value s_hlp_cor(Args& a) { HLP_COR(a.rt().procname(1)); }
Value s_vf_cor(Args& a) { VF_COR(a.rt().procname(1)); }

// Scripts never call it: the families are registered at the start.
Value s_functiiexterne(Args&) { return Value(); }

Value s_x_end(Args&) {
  X_END();
  return Value();
}

// Each script-visible name is mapped to its adaptor. Names such as X_VDREMO can later be replaced
// by another program's versions.
const xb::FunctionEntry kFunctions[] = {
    {"X_END", s_x_end},         {"X_INFGEN", s_x_infgen},     {"X_ESC", s_x_esc},
    {"X_GETINFO", s_x_getinfo}, {"XNOTITE", s_xnotite},       {"M_IMPEXPC", s_m_impexpc},
    {"X_OPTLOC", s_x_optloc},   {"X_DEPANARE", s_x_depanare}, {"X_VDREMO", s_x_vdremo},
    {"X_FSIMPL", s_x_fsimpl},   {"T_PERIOD", s_t_period},     {"OP_CART", s_op_cart},
    {"HLP_CLAS", s_hlp_clas},   {"VF_CLAS", s_vf_clas},       {"HLP_COR", s_hlp_cor},
    {"VF_COR", s_vf_cor},       {"FUNCTIIEXTERNE", s_functiiexterne}, {"GET_LOTFV", s_get_lotfv},
};

}  // namespace

XB_REGISTRATION void register_goods_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
