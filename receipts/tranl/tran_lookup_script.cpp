// Script adaptors of the receipt lookups and unpaid summaries.
#include "platform/xbase/error.h"
#include "platform/xbase/runtime.h"
#include "receipts/tranl/tran_lookup.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Non-numeric arguments become "not given", and numbers are truncated to int.
std::optional<int> opt_int(const Args& a, size_t i) {
  return a[i].is_number() ? std::optional<int>(static_cast<int>(a[i].n())) : std::nullopt;
}
bool opt_flag(const Args& a, size_t i, bool otherwise) { return a[i].is_logical() ? a[i].logical() : otherwise; }

// VF_TRAN(cNumber, @cName, @nNbUpd) / VF_TRAN5(cJournalAndNumber, ...)
Value vf_with(Args& a, bool (*fn)(const Value&, Value*, Value*)) {
  Value name, nb;
  const bool ok = fn(a[1], &name, &nb);
  a.set_ref(2, name);
  a.set_ref(3, nb);
  return Value(ok);
}
Value fn_vf_tran(Args& a) { return vf_with(a, [](const Value& k, Value* n, Value* u) { return VF_TRAN(k, n, u); }); }
Value fn_vf_tran5(Args& a) { return vf_with(a, [](const Value& k, Value* n, Value* u) { return VF_TRAN5(k, n, u); }); }

Value fn_prov(Args& a) { return Value(TRAN_PROV(opt_text(a, 1))); }

// XR_SUMNEPLA(cPartner, @nTotal, @nDue, @nMaxDays) -> total unpaid.  A
// table that cannot be opened is an error of the caller's script.
Value fn_sumnepla(Args& a) {
  std::string table;
  const std::optional<UnpaidSummary> s = XR_SUMNEPLA(opt_text(a, 1), &table);
  // An unopenable table is raised as an open error naming it, and that error's result becomes the
  // function's result.
  if (!s) {
    xb::Error e;
    e.subsystem = "DBCMD";
    e.gencode = xb::EG_OPEN;
    e.description = "Open error";
    e.operation = "XR_SUMNEPLA";
    e.filename = table;
    e.can_default = true;
    return xb::Runtime::current().raise(std::move(e));
  }
  // Amounts are passed back with two decimals; the maximum days as a whole number.
  a.set_ref(2, Value::num(s->total, 2));
  a.set_ref(3, Value::num(s->due, 2));
  a.set_ref(4, Value::num(s->max_days));
  return Value::num(s->total, 2);
}

Value fn_hlp_trannein(Args& a) { return Value(HLP_TRANNEIN(opt_int(a, 1), opt_int(a, 2), opt_int(a, 3))); }

// Arguments map by position: lEnter defaults to true and lPayment to false.
TranPickArgs pick_args(const Args& a) {
  return {opt_int(a, 1), opt_int(a, 2), opt_int(a, 3), opt_flag(a, 4, true), opt_text(a, 5), opt_text(a, 6),
          opt_text(a, 7), opt_flag(a, 8, false)};
}
// HLP_TRAN(nTop, nLeft, nBottom, lEnter, cKind, cCurrency, cPartner, lPayment)
Value fn_hlp_tran(Args& a) { return Value(HLP_TRAN(pick_args(a))); }
// HLP_TRANTVAP(nTop, nLeft, nBottom, lEnter)
Value fn_hlp_trantvap(Args& a) { return Value(HLP_TRANTVAP(pick_args(a))); }

// HLP_TRANET(nTop, nLeft, nBottom, lType)
Value fn_hlp_tranet(Args& a) {
  TranPickArgs p = pick_args(a);
  // Here the fourth argument is lType and defaults to false, unlike lEnter in the other lists.
  p.enter = opt_flag(a, 4, false);
  return Value(HLP_TRANET(p));
}

// The script names and the adaptors they call, added to the registry by
// register_tran_lookup_functions.
const xb::FunctionEntry kFunctions[] = {
    {"VF_TRAN", fn_vf_tran},       {"VF_TRAN5", fn_vf_tran5},         {"TRAN_PROV", fn_prov},
    {"XR_SUMNEPLA", fn_sumnepla},  {"HLP_TRANNEIN", fn_hlp_trannein}, {"HLP_TRAN", fn_hlp_tran},
    {"HLP_TRANTVAP", fn_hlp_trantvap}, {"HLP_TRANET", fn_hlp_tranet},
};

}  // namespace

XB_REGISTRATION void register_tran_lookup_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
