// Script adaptors of the cash documents' validation, printing and posting.
#include <cstdio>

#include "documents/family/doc_script.h"
#include "payments/incv/inc_valid.h"
#include "payments/incv/inc_valid_sums.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

using docscript::arg;
using docscript::num_arg;
using docscript::text_arg;

// Passes the first argument to INC_VALID as text and hands its result back to the template
// unchanged.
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
  // Only a logical true turns the option on; nil, a number or a string in the third argument
  // counts as false.
  const Value apply = arg(a, 3);
  const double r = CALC_TVAIP(text_arg(a, 1), text_arg(a, 2), apply.is_logical() && apply.logical(), num_arg(a, 4),
                              num_arg(a, 5), num_arg(a, 6), num_arg(a, 7), num_arg(a, 8));
  // The result reaches the template only through the by-reference ninth argument, rounded to 2
  // decimals; the function itself returns true every time.
  a.set_ref(9, Value::num(r, 2));
  return Value(true);
}

Value fn_pmodel(Args& a) { return Value(INC_PMODEL(text_arg(a, 1), text_arg(a, 2))); }
Value fn_printd(Args&) { return Value(INC_PRINTD()); }
// INC_2STR reports success through a flag, which goes back in the by-reference first argument
// while the text is the return value.
Value fn_2str(Args& a) {
  bool ok = false;
  const std::string text = INC_2STR(&ok);
  a.set_ref(1, Value(ok));
  return Value(text);
}

// The start date as "aaaa.ll.zz" (or a date).
Value fn_contare(Args& a) {
  // A date argument is used as it is. A string is read as year.month.day and used only when all
  // three numbers parse, so "12.3" leaves the date empty. Any other type also leaves it empty.
  const Value v = arg(a, 1);
  xb::Date from;
  if (v.is_date()) from = v.date();
  int y = 0, m = 0, d = 0;
  if (v.is_string() && std::sscanf(v.str().c_str(), "%d.%d.%d", &y, &m, &d) == 3) from = xb::Date::from_ymd(y, m, d);
  return Value(INC_CONTARE(from));
}

// (cJournal, [dDate], [cPartner], [cReference], @nCount) -> the sum.
Value sums(Args& a, const char* fn, char kind) {
  // The count starts at 0 and is written to reference 5 with no decimals, so the template gets 0
  // even when XI_SUMAIP finds nothing.
  int count = 0;
  const double sum = XI_SUMAIP(fn, kind, arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4), &count);
  a.set_ref(5, Value::num(count, 0));
  return Value::num(sum, 2);
}
// The two collection functions sum kind 'I' and the two payment functions kind 'P'. The name only
// changes the text of a refusal.
Value fn_xf_sumainc(Args& a) { return sums(a, "XF_SUMAINC", 'I'); }
Value fn_xi_sumainc(Args& a) { return sums(a, "XI_SUMAINC", 'I'); }
Value fn_xr_sumapla(Args& a) { return sums(a, "XR_SUMAPLA", 'P'); }
Value fn_xi_sumapla(Args& a) { return sums(a, "XI_SUMAPLA", 'P'); }

// Maps each template name to its adaptor; the whole table is registered at once below.
const xb::FunctionEntry kFunctions[] = {
    {"INC_PMODEL", fn_pmodel},     {"INC_PRINTD", fn_printd},     {"INC_2STR", fn_2str},
    {"INC_CONTARE", fn_contare},   {"XF_SUMAINC", fn_xf_sumainc}, {"XI_SUMAINC", fn_xi_sumainc},
    {"XR_SUMAPLA", fn_xr_sumapla}, {"XI_SUMAPLA", fn_xi_sumapla},
    {"INC_VALID", fn_valid},       {"INC_INITIALIZARE", fn_init}, {"INC_INCEPUT", fn_inceput},
    {"XI_VARIABILE", fn_variabile}, {"DEPCUMVAL", fn_depcumval},  {"CALC_TVAIP", fn_calc_tvaip},
};

}  // namespace

XB_REGISTRATION void register_inc_valid_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
