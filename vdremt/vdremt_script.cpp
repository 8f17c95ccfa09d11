// The main module's script adaptors, the families the program makes
// callable by name, and the registration of the whole program.
#include "framework/session/hend.h"
#include "program/families.h"
#include "vdremt/functions.h"
#include "vdremt/vdremt.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value s_x_end(Args&) {
  vdremt::X_END();
  return Value();
}
Value s_x_infgen(Args&) {
  vdremt::X_INFGEN();
  return Value();
}
Value s_x_esc(Args&) { return vdremt::X_ESC(); }
Value s_x_getinfo(Args&) { return Value(vdremt::X_GETINFO()); }
Value s_xnotite(Args&) { return Value(vdremt::XNOTITE()); }
Value s_x_optloc(Args& a) { return Value(vdremt::X_OPTLOC(a.str(1, ""))); }
Value s_x_depanare(Args&) { return Value(vdremt::X_DEPANARE()); }
Value s_x_accestest(Args& a) { return Value(vdremt::X_ACCESTEST(a.str(1, ""), a.str(2, ""))); }

// Lookups another installation provides: the caller (the frame under the
// adaptor's own) is named in the end's message.
[[noreturn]] Value not_here(Args& a) { H_END(kEndConfig, a.rt().procname(1) + " implementat local !"); }

Value s_vf_vama(Args& a) {
  std::string name;
  double updates = 0;
  const bool found = vdremt::VF_VAMA(a.str(1, ""), name, updates);
  a.set_ref(2, Value(name));
  a.set_ref(3, Value::num(updates));
  return Value(found);
}

Value s_x_valparola(Args& a) { return Value(vdremt::X_VALPAROLA(a.log(1, false), a.str(2, ""))); }
Value s_nooperation(Args& a) { return Value(vdremt::NOOPERATION(a.str(1, ""))); }
Value s_x_fisro(Args&) { return Value(vdremt::X_FISRO()); }
Value s_x_1fisro(Args& a) { return Value(vdremt::X_1FISRO(a.str(1, ""))); }
// Scripts never call it: the families are registered at the start.
Value s_fexterne(Args&) { return Value(); }

const xb::FunctionEntry kOwnVersions[] = {
    {"X_END", s_x_end},         {"X_INFGEN", s_x_infgen},     {"X_ESC", s_x_esc},
    {"X_GETINFO", s_x_getinfo}, {"XNOTITE", s_xnotite},       {"X_OPTLOC", s_x_optloc},
    {"X_DEPANARE", s_x_depanare}, {"X_ACCESTEST", s_x_accestest}, {"VF_VAMA", s_vf_vama},
    {"HLP_CLAS", not_here},     {"VF_CLAS", not_here},        {"HLP_COR", not_here},
    {"VF_COR", not_here},
};

const xb::FunctionEntry kMainFunctions[] = {
    {"X_VALPAROLA", s_x_valparola}, {"NOOPERATION", s_nooperation}, {"X_FISRO", s_x_fisro},
    {"X_1FISRO", s_x_1fisro},       {"FEXTERNE", s_fexterne},
};

}  // namespace

XB_REGISTRATION void register_vdremt_main_functions(xb::Registry& r) { r.add(kMainFunctions); }
XB_REGISTRATION void register_period_own_versions(xb::Registry& r);  // periods/period_script.cpp
// The reports program's main-module switches and lookups take the place of
// the ones the families define under the same names.
XB_REGISTRATION void register_vdremt_own_versions(xb::Registry& r) {
  r.replace(kOwnVersions);
  register_period_own_versions(r);
}

namespace vdremt {

// The general-purpose families the program links, callable by name from
// scripts, formulas and parameters.
void FEXTERNE(xb::Registry& r) {
  ::vd::program::register_families(r);
}

}  // namespace vdremt

XB_REGISTRATION void register_vdremt_program(xb::Registry& r) {
  vdremt::FEXTERNE(r);
  register_vdremt_functions(r);
  register_vdremt_own_versions(r);
}

}  // namespace vd
