// Script adaptors of the cash documents' records.
#include <algorithm>

#include "payments/functions.h"
#include "payments/inc/inc.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


// A screen coordinate or a width: odd numbers are brought within reach.
int small_int(const Args& a, size_t i) {
  // Values that are not numbers give 0. Numbers are clamped to ±1000 and then truncated, so 2500.7
  // becomes 1000 and 12.9 becomes 12.
  const Value& v = a[i].deref();
  return v.is_number() ? static_cast<int>(std::clamp(v.n(), -1000.0, 1000.0)) : 0;
}

Value fn_init(Args& a) { return Value(INC_INIT(opt_text(a, 1))); }
// INC_READ returns nothing, so the script always receives true.
Value fn_read(Args&) {
  INC_READ();
  return Value(true);
}
Value fn_write(Args&) { return Value(INC_WRITE()); }

// INC_EXSOLD(cJournal, cSheet) / INC_EXURMSOLD(...) / INC_SHEET_CLOSED(...)
Value fn_exsold(Args& a) { return Value(INC_EXSOLD(opt_text(a, 1), opt_text(a, 2))); }
Value fn_exurmsold(Args& a) { return Value(INC_EXURMSOLD(opt_text(a, 1), opt_text(a, 2))); }
Value fn_sheet_closed(Args& a) { return Value(inc_sheet_closed(opt_text(a, 1), opt_text(a, 2))); }

// VF_INC(cKey, @cText, @nNbUpd) -> found; VF_INC2 the same on order 2.
template <bool (*Fn)(const Value&, Value*, Value*)>
Value fn_vf(Args& a) {
  Value text, nb_upd;
  // A key that is not a string is replaced by an empty string.
  const bool found = Fn(a[1].deref().is_string() ? a[1].deref() : Value(std::string()), &text, &nb_upd);
  // Both outputs are written back through the by-reference arguments 2 and 3.
  a.set_ref(2, text);
  a.set_ref(3, nb_upd);
  return Value(found);
}

Value fn_vf_inc(Args& a) { return fn_vf<VF_INC>(a); }
Value fn_vf_inc2(Args& a) { return fn_vf<VF_INC2>(a); }

// HLP_INC(nTop, nLeft, nBottom, cJournal, [lEnter])
Value fn_hlp(Args& a) {
  // The default is true: only an explicit logical false in argument 5 turns the Enter key off, so
  // a missing or nil argument means true.
  const bool enter = !(a[5].deref().is_logical() && !a[5].deref().logical());
  return Value(HLP_INC(small_int(a, 1), small_int(a, 2), small_int(a, 3), opt_text(a, 4), enter));
}

// INC_LOBSFAC([cKind], [@nLen], [@lUpper])
Value fn_lobsfac(Args& a) {
  // Argument 2 seeds the length before the call and then receives the updated value.
  int len = small_int(a, 2);
  bool upper = false;
  const bool exists = INC_LOBSFAC(opt_text(a, 1), &len, &upper);
  a.set_ref(2, Value::num(len));
  a.set_ref(3, Value(upper));
  return Value(exists);
}

// INC_GETFILA(cTitle, @cSheet) -> accepted
Value fn_getfila(Args& a) {
  std::string sheet = opt_text(a, 2);
  const bool accepted = INC_GETFILA(opt_text(a, 1), sheet);
  // The caller's variable changes only when the entry is accepted; a cancel leaves it as it was.
  if (accepted) a.set_ref(2, Value(sheet));
  return Value(accepted);
}

Value fn_delete(Args&) { return Value(INC_DELETE()); }
Value fn_inch(Args&) { return Value(INC_INCH()); }

// Maps script names to their adaptors, which register_inc_functions adds to the registry.
const xb::FunctionEntry kFunctions[] = {
    {"INC_INIT", fn_init},           {"INC_READ", fn_read},         {"INC_WRITE", fn_write},
    {"INC_EXSOLD", fn_exsold},       {"INC_EXURMSOLD", fn_exurmsold}, {"INC_SHEET_CLOSED", fn_sheet_closed},
    {"VF_INC", fn_vf_inc},           {"VF_INC2", fn_vf_inc2},       {"HLP_INC", fn_hlp},
    {"INC_LOBSFAC", fn_lobsfac},     {"INC_GETFILA", fn_getfila},   {"INC_DELETE", fn_delete},
    {"INC_INCH", fn_inch},
};

}  // namespace

XB_REGISTRATION void register_inc_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
