// Script adaptors of the issue lookups.
#include "issues/fac/fac_lookup.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

XB_REGISTRATION void register_fac_lookup_functions(xb::Registry& r);

namespace {

using xb::Args;
using xb::Value;

faclk::PickArgs pick_args(const Args& a, bool with_enter) {
  auto p = xb::opt_place<faclk::PickArgs>(a);
  p.enter = with_enter && opt_flag(a, 4);
  return p;
}

void put(Args& a, size_t i, double v) { a.set_ref(i, Value::num(v, 2)); }

Value fn_vf_fac(Args& a) { return Value(faclk::VF_FAC(opt_text(a, 1))); }
Value fn_vf_fac5(Args& a) { return Value(faclk::VF_FAC5(opt_text(a, 1))); }

// HLP_FAC(nTop, nLeft, nBottom, lEnter, cJournal, cTip, cNrFac, cCurrency, cClient, lBoth)
Value fn_hlp_fac(Args& a) {
  faclk::FacPick p;
  p.at = pick_args(a, true);
  p.journal = opt_text(a, 5);
  p.type = opt_text(a, 6);
  p.number = opt_text(a, 7);
  p.currency = opt_text(a, 8);
  p.client = opt_text(a, 9);
  p.both = opt_flag(a, 10);
  return Value(faclk::HLP_FAC(p));
}

Value fn_hlp_factvai(Args& a) { return Value(faclk::HLP_FACTVAI(pick_args(a, true), opt_text(a, 5))); }
Value fn_hlp_facet(Args& a) { return Value(faclk::HLP_FACET(pick_args(a, true))); }

// HLP_FACNEIN(nTop, nLeft, nBottom, cKind, cCode); a single "F-1001" names
// the client, no arguments the current document's.
Value fn_hlp_facnein(Args& a) {
  if (a[1].deref().is_string()) return Value(faclk::HLP_FACNEIN({}, opt_text(a, 1), ""));
  return Value(faclk::HLP_FACNEIN(pick_args(a, false), opt_text(a, 4), opt_text(a, 5)));
}

// XF_SUMNEINC(cPartner, @nTotal, @nOverdue, @nMaxDays, @nInProgress, dDate) -> nTotal
Value fn_xf_sumneinc(Args& a) {
  const Value& d = a[6].deref();
  bool failed = false;
  const faclk::Sums s = faclk::XF_SUMNEINC(opt_text(a, 1), d.is_date() ? d.date() : xb::Date(), &failed);
  // A table that cannot be opened is an error of the caller's script, not
  // a client who owes nothing.
  if (failed) {
    xb::Error e;
    e.subsystem = "DBCMD";
    e.gencode = xb::EG_OPEN;
    e.description = "Open error";
    e.operation = "XF_SUMNEINC";
    e.filename = "fac";
    e.can_default = true;
    return xb::Runtime::current().raise(std::move(e));
  }
  put(a, 2, s.total);
  put(a, 3, s.overdue);
  a.set_ref(4, Value::num(s.max_days));
  put(a, 5, s.in_progress);
  return Value::num(s.total, 2);
}

const xb::FunctionEntry kFunctions[] = {
    {"VF_FAC", fn_vf_fac},           {"VF_FAC5", fn_vf_fac5},       {"HLP_FAC", fn_hlp_fac},
    {"HLP_FACTVAI", fn_hlp_factvai}, {"HLP_FACET", fn_hlp_facet},   {"HLP_FACNEIN", fn_hlp_facnein},
    {"XF_SUMNEINC", fn_xf_sumneinc},
};

}  // namespace

XB_REGISTRATION void register_fac_lookup_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
