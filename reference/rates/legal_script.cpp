// Script bindings of the legal constants and interval functions.
#include "reference/rates/legal.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// The message goes back through a by-reference argument, or is shown.
struct ErrOut {
  Args& a;
  size_t i;
  std::string text;
  // The message pointer is given only when argument i was passed by reference; without one, the
  // functions show their messages instead.
  std::string* ptr() { return a.ref(i) ? &text : nullptr; }
  ~ErrOut() {
    // The message is copied back when ErrOut goes out of scope, after the function has produced
    // its result.
    if (a.ref(i)) a.set_ref(i, Value(text));
  }
};

Value s_cofct(Args& a) {
  // Script arguments are one-based: code, argument, decimals, then the message by reference.
  ErrOut err{a, 4, {}};
  std::optional<int> dec;
  // Decimals count only when numeric; anything else leaves the result unrounded.
  if (a[3].is_number()) dec = static_cast<int>(a[3].n());
  return COFCT(a[1], a[2], dec, err.ptr());
}

Value s_codict(Args& a) {
  ErrOut err{a, 3, {}};
  std::string name;
  Value term = CODICT(a[1], &name, err.ptr());
  a.set_ref(2, Value(name));
  return term;
}

Value s_funi_invcalc(Args& a) {
  ErrOut err{a, 5, {}};
  double diff = 0, gross = 0;
  bool ok = FUNI_INVCALC(a[1], a[2], &diff, &gross, err.ptr());
  // The difference and gross go back with 2 decimals, and both are 0 after a failure.
  a.set_ref(3, Value::num(diff, 2));
  a.set_ref(4, Value::num(gross, 2));
  return Value(ok);
}

Value s_calc_fld(Args& a) {
  if (a[1].is_string()) return Value(CALC_FLD(a[1].str()));
  return Value(CALC_FLD());
}

Value s_vf_cf(Args& a) {
  int nb = 0;
  bool found = VF_CF(a[1], &nb);
  // The second reference always receives an empty text. The third gets the record's counter, or 0
  // when the key is not found.
  a.set_ref(2, Value(""));
  a.set_ref(3, Value::num(nb));
  return Value(found);
}

Value s_vf_funi(Args& a) {
  int nb = 0;
  bool found = VF_FUNI(a[1], &nb);
  a.set_ref(2, Value(""));
  a.set_ref(3, Value::num(nb));
  return Value(found);
}

Value s_cf_nume(Args& a) { return Value(CF_NUME(a[1].is_string() ? a[1].str() : "")); }

Value s_cf_funi_pict(Args& a) {
  // When called with no arguments or with NIL first, it empties the structure cache and returns an
  // empty text.
  if (a.count() == 0 || a[1].is_nil()) {
    cf_funi_pict_reset();
    return Value("");
  }
  return Value(CF_FUNI_PICT(static_cast<int>(a.integer(1)), a.str(2), a.str(3, "")));
}

const xb::FunctionEntry kLegalFunctions[] = {
    {"COFCT", s_cofct},         {"CODICT", s_codict},   {"FUNI_INVCALC", s_funi_invcalc},
    {"CALC_FLD", s_calc_fld},   {"VF_CF", s_vf_cf},     {"VF_FUNI", s_vf_funi},
    {"CF_NUME", s_cf_nume},     {"CF_FUNI_PICT", s_cf_funi_pict},
};

}  // namespace

XB_REGISTRATION void register_legal_ui_functions(xb::Registry& r);

XB_REGISTRATION void register_legal_functions(xb::Registry& r) {
  r.add(kLegalFunctions);
  // Registering these functions also registers the UI functions.
  register_legal_ui_functions(r);
}

}  // namespace vd
