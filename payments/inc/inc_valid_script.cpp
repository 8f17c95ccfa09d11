// Script adaptors of the cash documents' validation, printing and posting.
#include "payments/inc/inc_valid.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Argument i counts only when count() reaches it; otherwise the result is nil.
Value arg(Args& a, size_t i) { return a.count() >= i ? a[i].deref() : Value(); }
std::string text_arg(Args& a, size_t i) {
  const Value v = arg(a, i);
  return v.is_string() ? v.str() : std::string();
}
// A value that is not a number reads as 0.
double num_arg(Args& a, size_t i) {
  const Value v = arg(a, i);
  return v.is_number() ? v.n() : 0;
}

Value fn_valid(Args& a) { return Value(INC_VALID(text_arg(a, 1))); }
Value fn_init(Args&) { return Value(INC_INITIALIZARE()); }
Value fn_inceput(Args&) {
  INC_INCEPUT();
  return Value(true);
}
Value fn_variabile(Args&) { return Value(XI_VARIABILE()); }
Value fn_depcumval(Args& a) { return Value(DEPCUMVAL(num_arg(a, 1), num_arg(a, 2))); }

// CALC_TVAIP(cState, cOptVA, lApply, nTotal, nPaid, nVat, nVatDue, nAmount,
// @nResult) -> true.
Value fn_calc_tvaip(Args& a) {
  // The apply flag is true only for a logical true, so nil or any other type means false.
  const Value apply = arg(a, 3);
  const double r = CALC_TVAIP(text_arg(a, 1), text_arg(a, 2), apply.is_logical() && apply.logical(), num_arg(a, 4),
                              num_arg(a, 5), num_arg(a, 6), num_arg(a, 7), num_arg(a, 8));
  // The result goes back through the by-reference ninth argument with 2 decimals. The function
  // itself always returns true.
  a.set_ref(9, Value::num(r, 2));
  return Value(true);
}

const xb::FunctionEntry kFunctions[] = {
    {"INC_VALID", fn_valid},       {"INC_INITIALIZARE", fn_init}, {"INC_INCEPUT", fn_inceput},
    {"XI_VARIABILE", fn_variabile}, {"DEPCUMVAL", fn_depcumval},  {"CALC_TVAIP", fn_calc_tvaip},
};

}  // namespace

void register_inc_valid_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
