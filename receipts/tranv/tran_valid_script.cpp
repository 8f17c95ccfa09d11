// Script adaptors of the module tran_valid.
#include "goods/stock/doc_valid.h"
#include "documents/accounts/account.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "platform/xbase/runtime.h"
#include "receipts/tranv/tran_valid.h"
#include "receipts/tranv/tran_valid_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using docvalid::ref_text;
using xb::Value;
using namespace ref::detail;

Value fn_valid(Args& a) { return Value(TRAN_VALID(opt_text(a, 1))); }
Value fn_init(Args&) { return Value(TRAN_INITIALIZARE()); }
Value fn_inceput(Args&) {
  TRAN_INCEPUT();
  return Value(true);
}
Value fn_rind(Args&) {
  TRAN_RIND();
  return Value(true);
}
Value fn_variabile(Args&) { return Value(XR_VARIABILE()); }
Value fn_umamb(Args&) { return Value(XR_UMAMB()); }
Value fn_cantamb(Args&) { return Value(XR_CANTAMB()); }
Value fn_model(Args& a) { return Value(TRAN_MODEL(opt_text(a, 1))); }
Value fn_contare(Args& a) {
  const Value d = a.count() >= 1 ? a[1].deref() : Value();
  return Value(TRAN_CONTARE(d.is_date() ? d.date() : xb::Date{}));
}

// XR_CONT(cGest, cGroup, @cType, @cCont, @cContD, @cContV, @cContC, @cGesI,
// @cGesID, @cGesE, @cGesED): the stock accounts of a location and group.
Value fn_xr_cont(Args& a) {
  StockAccounts out;
  const bool found = CNTS_GETCONT(opt_text(a, 1), opt_text(a, 2), out);
  a.set_ref(3, Value(out.type));
  for (size_t i = 0; i < 8; ++i) a.set_ref(4 + i, Value(out.accounts[i]));
  return Value(found);
}

// An argument as a reference the payment routine can write back into:
// the caller's own reference, or a new one for a value.
Value ref_arg(Args& a, size_t i) {
  if (xb::Ref r = a.ref(i)) return Value(r);
  return Value(std::make_shared<Value>(a.count() >= i ? a[i].deref() : Value()));
}


// XR_PLATAFURN(cJournal, @cSheet, @dDate, cDocType, @cDocNo, @dDocDate,
// @nSum): the payment a validation generates for the receipt, or its
// cancellation; acts only while a validation runs and the cash journal
// is open.
Value fn_platafurn(Args& a) {
  if (!tran_validation_running() || !table_of("inc")) return Value();
  dbf::Table* t = table_of("tran");
  const bool cancel = xb::text::trim(tranvalid::var_text("XR_STAREREC")).empty();
  Value journal = ref_arg(a, 1), sheet = ref_arg(a, 2), date = ref_arg(a, 3), type = ref_arg(a, 4),
        number = ref_arg(a, 5), doc_date = ref_arg(a, 6), sum = ref_arg(a, 7);
  Value err(std::make_shared<Value>(Value("")));
  number.deref() = Value(padr(ref_text(number), 20));
  if (!doc_date.deref().is_date() || doc_date.deref().date().empty()) doc_date.deref() = field_of(t, "DATADOC");
  const Value doc_day = tranvalid::get_var("XR_DATAFURN");
  Value expl(std::make_shared<Value>(Value(xb::text::trim(tranvalid::var_text("XR_DOCFURN")) + "-" +
                                           xb::display(doc_day, rt().settings()))));
  Value kind(std::make_shared<Value>(Value(text_of(t, "TIPFURN"))));
  Value partner(std::make_shared<Value>(Value(text_of(t, "FURNIZOR"))));
  Value name(std::make_shared<Value>(Value(tranvalid::var_text("XR_FURNIZOR"))));
  Value account(std::make_shared<Value>(Value(tranvalid::var_text("XR_CONTFURN"))));
  const char* routine = cancel ? "INC_ANUEXT" : "INC_ADDEXT";
  if (!registered(routine)) return Value();
  const Value ok = call_named(routine, {journal, sheet, date, type, number, doc_date, Value(text_of(t, "NRTRAN")),
                                        Value("F"), expl, kind, partner, name, account, sum, err})
                       .deref();
  if (ok.is_nil()) return ok;  // the cash journal is not open
  if (ok.is_logical() && ok.logical()) {
    const double amount = sum.deref().is_number() ? sum.deref().n() : 0;
    const double paid = tranvalid::var_number("XPLAFURN") + (cancel ? -amount : amount);
    tranvalid::set_var("XPLAFURN", Value::num(tranvalid::round_to(paid, 2), 2));
    return ok;
  }
  H_MESERR("Plata: " + ref_text(err) + (cancel ? " ! Anulare nereusita" : " ! Validare nereusita"), 0);
  tranvalid::set_var("XR_STAREREC", Value(cancel ? "V  " : "   "));
  return ok;
}

const xb::FunctionEntry kFunctions[] = {
    {"TRAN_VALID", fn_valid},       {"TRAN_INITIALIZARE", fn_init}, {"TRAN_INCEPUT", fn_inceput},
    {"TRAN_RIND", fn_rind},         {"XR_VARIABILE", fn_variabile}, {"XR_UMAMB", fn_umamb},
    {"XR_CANTAMB", fn_cantamb},     {"TRAN_MODEL", fn_model},       {"TRAN_CONTARE", fn_contare},
    {"XR_CONT", fn_xr_cont},        {"XR_PLATAFURN", fn_platafurn},
};

}  // namespace

XB_REGISTRATION void register_tran_valid_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
