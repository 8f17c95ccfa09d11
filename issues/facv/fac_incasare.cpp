// XF_INCASARE: the cash document a validation generates for its invoice
// through the cash module, its cancellation, and its reading for the
// printed document.  A refusal makes the running validation roll back by
// the state it leaves for the scripts.
#include "goods/stock/doc_valid.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_valid_run.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::facvalid {

using namespace ref::detail;
using xb::Args;
using docvalid::ref_text;
using xb::Value;

namespace {

constexpr const char* kMissing = "modulul de incasari nu este disponibil";

// An argument as a reference the cash routine can write back into: the
// caller's own reference, or a new one for a value.
Value ref_arg(Args& a, size_t i) {
  if (xb::Ref r = a.ref(i)) return Value(r);
  return Value(std::make_shared<Value>(a.count() >= i ? a[i].deref() : Value()));
}

Value fresh(Value v) { return Value(std::make_shared<Value>(std::move(v))); }


// The validation's side: creates (or cancels) the cash document and keeps
// the collected amount in XTOTINC.
Value collect(Args& a, bool cancelling) {
  dbf::Table* t = table_of("fac");
  Value journal = ref_arg(a, 1), sheet = ref_arg(a, 2), date = ref_arg(a, 3), type = ref_arg(a, 4),
        number = ref_arg(a, 5), doc_date = ref_arg(a, 6), sum = ref_arg(a, 7);
  Value err = fresh(Value(""));
  const char* routine = cancelling ? "INC_ANUEXT" : "INC_ADDEXT";
  Value ok(false);
  if (!registered(routine) || !t) {
    err.deref() = Value(kMissing);
  } else {
    number.deref() = Value(padr(ref_text(number), 20));
    if (!doc_date.deref().is_date() || doc_date.deref().date().empty()) doc_date.deref() = field_of(t, "DATAFAC");
    const std::string expl =
        xb::text::trim(var_text("XF_NRREGSP")) + "-" + xb::display(get_var("XF_DATAFAC"), rt().settings());
    ok = call_named(routine, {journal, sheet, date, type, number, doc_date, Value(text_of(t, "NRFAC")), Value(" "),
                              fresh(Value(expl)), fresh(Value(text_of(t, "TIPBENEF"))),
                              fresh(Value(text_of(t, "CODBENEF"))), fresh(Value(var_text("XF_CLIENT"))),
                              fresh(Value(var_text("XF_CONTCLIENT"))), sum, err})
             .deref();
  }
  if (ok.is_logical() && ok.logical()) {
    const double amount = sum.deref().is_number() ? sum.deref().n() : 0;
    set_var("XTOTINC", Value::num(round_to(var_number("XTOTINC") + (cancelling ? -amount : amount), 2), 2));
    return ok;
  }
  H_MESERR("Incasare: " + ref_text(err) + (cancelling ? " ! Anulare nereusita" : " ! Validare nereusita"), 0);
  set_var("XF_STAREFAC", Value(cancelling ? "V  " : "   "));
  return Value(false);
}

// The printed document's side: the cash document read into the arguments.
Value read_back(Args& a) {
  dbf::Table* t = table_of("fac");
  if (!registered("INC_CITEXT") || !t) return Value(false);
  std::vector<Value> args;
  for (size_t i = 1; i <= 6; ++i) args.push_back(ref_arg(a, i));
  args.push_back(Value(text_of(t, "NRFAC")));
  args.push_back(Value(" "));
  for (int i = 0; i < 5; ++i) args.push_back(fresh(Value()));
  args.push_back(ref_arg(a, 7));
  args.push_back(fresh(Value("")));
  return call_named("INC_CITEXT", args).deref();
}

}  // namespace

// XF_INCASARE(cJur, @cSheet, @dDate, cDocType, @cDocNo, @dDocDate, @nSum)
Value fn_xf_incasare(Args& a) {
  if (fac_activity() == 'M') return read_back(a);
  if (fac_activity() != 'V') return Value();
  const std::string& state = requested_state();
  if (state == "V  " || state == "P  ") return collect(a, false);
  if (state == "   ") return collect(a, true);
  return Value();
}

}  // namespace vd::facvalid
