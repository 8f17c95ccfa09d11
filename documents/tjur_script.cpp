// Script adaptors of the journal types.
#include "documents/tjur.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value fn_univel(Args& a) { return Value(a.has(1) ? TJUR_UNIVEL(a.str(1)) : TJUR_UNIVEL()); }
Value fn_fatherc(Args& a) { return Value(TJUR_FATHERC(a.str(1, ""))); }
Value fn_fatherm(Args& a) { return Value(TJUR_FATHERM(a.str(1, ""))); }
Value fn_rez1(Args&) { return Value(TJUR_REZ1()); }
Value fn_rez2(Args&) { return Value(TJUR_REZ2()); }

Value fn_vf_tjur(Args& a) {
  std::string name;
  int nb = 0;
  const bool found = VF_TJUR(a.str(1, ""), &name, &nb);
  a.set_ref(2, Value(name));
  a.set_ref(3, Value::num(nb));
  return Value(found);
}

const xb::FunctionEntry kTjurFunctions[] = {
    {"TJUR_UNIVEL", fn_univel}, {"TJUR_FATHERC", fn_fatherc}, {"TJUR_FATHERM", fn_fatherm},
    {"TJUR_REZ1", fn_rez1},     {"TJUR_REZ2", fn_rez2},       {"VF_TJUR", fn_vf_tjur},
};

}  // namespace

void register_tjur_functions(xb::Registry& r) { r.add(kTjurFunctions); }

}  // namespace vd
