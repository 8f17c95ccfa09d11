// Script adaptors of the journal types.
#include "documents/journals/tjur.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"

namespace vd {

ref::RefTable tjur_table();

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

// The entry: the browse's and form's texts follow the running application,
// so the table is configured anew on each entry.
Value fn_op_tjur(Args& a) {
  xb::Value save = xb::Value::array();
  const bool apl = catalog_entry("apl") > 0 && H_USEALIAS("apl", save, "S");
  ref::keep_reference_table(tjur_table());
  const bool done = ref::ref_op(*ref::find_reference_table("TJUR"), a.str(1, ""), a.str(2, ""));
  if (apl) H_CLOSEALIAS({}, save);
  return Value(done);
}

std::optional<int> opt_int(Args& a, size_t i) {
  const Value& v = a[i].deref();
  if (!v.is_number()) return std::nullopt;
  return xb::to_int(v.n());
}

Value fn_hlp_tjur(Args& a) {
  return Value(HLP_TJUR(opt_int(a, 1), opt_int(a, 2), opt_int(a, 3), a[4].deref(), a[5].deref()));
}

Value fn_hlp_tjursel(Args& a) {
  return Value(HLP_TJURSEL(opt_int(a, 1), opt_int(a, 2), opt_int(a, 3), a.str(4, ""), a.str(5, "")));
}

const xb::FunctionEntry kTjurFunctions[] = {
    {"HLP_TJUR", fn_hlp_tjur},  {"HLP_TJURSEL", fn_hlp_tjursel},
    {"OP_TJUR", fn_op_tjur},
    {"TJUR_UNIVEL", fn_univel}, {"TJUR_FATHERC", fn_fatherc}, {"TJUR_FATHERM", fn_fatherm},
    {"TJUR_REZ1", fn_rez1},     {"TJUR_REZ2", fn_rez2},       {"VF_TJUR", fn_vf_tjur},
};

}  // namespace

// The component registers its names first; the journal types' own
// existence test, entry and picker replace its generic ones.
XB_REGISTRATION void register_tjur_functions(xb::Registry& r) {
  ref::add_reference_table(r, tjur_table());
  r.replace(kTjurFunctions);
}

}  // namespace vd
