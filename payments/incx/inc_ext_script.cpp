// Script adaptors of the generated cash documents: the arguments by
// position, the by-reference ones written back.
#include "documents/family/doc_script.h"
#include "payments/functions.h"
#include "payments/incx/inc_ext.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

using docscript::arg;

IncExt arguments(Args& a) {
  IncExt d;
  d.journal = opt_text(a, 1);
  d.sheet = opt_text(a, 2);
  d.date = arg(a, 3);
  d.type = opt_text(a, 4);
  d.number = opt_text(a, 5);
  d.doc_date = arg(a, 6);
  d.nrfac = opt_text(a, 7);
  d.tipfact = opt_text(a, 8);
  d.expl = opt_text(a, 9);
  d.part_type = opt_text(a, 10);
  d.partner = opt_text(a, 11);
  d.part_text = opt_text(a, 12);
  d.account = opt_text(a, 13);
  const Value sum = arg(a, 14);
  d.sum = sum.is_number() ? sum.n() : 0;
  return d;
}

// Arguments passed by value keep their value.
void set_if_ref(Args& a, size_t i, Value v) { a.set_ref(i, std::move(v)); }

// Creating gives back what it stored; cancelling and reading give back
// the whole record.
void give_back(Args& a, const IncExt& d, bool whole) {
  set_if_ref(a, 2, Value(d.sheet));
  set_if_ref(a, 3, d.date);
  set_if_ref(a, 5, Value(d.number));
  set_if_ref(a, 6, d.doc_date);
  set_if_ref(a, 14, Value::num(d.sum, 2));
  set_if_ref(a, 15, Value(d.err));
  if (!whole) return;
  set_if_ref(a, 1, Value(d.journal));
  set_if_ref(a, 4, Value(d.type));
  set_if_ref(a, 9, Value(d.expl));
  set_if_ref(a, 10, Value(d.part_type));
  set_if_ref(a, 11, Value(d.partner));
  set_if_ref(a, 12, Value(d.part_text));
  set_if_ref(a, 13, Value(d.account));
}

// INC_ADDEXT(cJur, @cSheet, @dDate, cDocType, @cDocNo, @dDocDate, cNrFac,
// cTipFact, cExpl, cPartType, cPartner, cPartText, cAccount, @nSum, @cErr)
Value fn_addext(Args& a) {
  IncExt d = arguments(a);
  const Value result = INC_ADDEXT(d);
  if (result.is_logical() && result.logical()) give_back(a, d, false);
  else set_if_ref(a, 15, Value(d.err));
  return result;
}

Value fn_anuext(Args& a) {
  IncExt d = arguments(a);
  const bool ok = INC_ANUEXT(d);
  give_back(a, d, true);
  return Value(ok);
}

Value fn_citext(Args& a) {
  IncExt d = arguments(a);
  const bool ok = INC_CITEXT(d);
  give_back(a, d, true);
  return Value(ok);
}

const xb::FunctionEntry kFunctions[] = {
    {"INC_ADDEXT", fn_addext},
    {"INC_ANUEXT", fn_anuext},
    {"INC_CITEXT", fn_citext},
};

}  // namespace

XB_REGISTRATION void register_inc_ext_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
