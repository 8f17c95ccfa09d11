// Script adaptors of the module tran_valid.
#include "documents/account.h"
#include "platform/xbase/runtime.h"
#include "receipts/tran_valid.h"
#include "receipts/tran_valid_internal.h"
#include "reference/refpattern_internal.h"
#include "ui/messages.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using namespace ref::detail;

std::string text_arg(Args& a, size_t i) {
  // Arguments are 1-based, so an index beyond the count gives an empty string. A by-reference
  // argument is dereferenced, and a non-string also gives an empty string.
  if (a.count() < i) return "";
  const Value& v = a[i].deref();
  return v.is_string() ? v.str() : std::string();
}

Value fn_valid(Args& a) { return Value(TRAN_VALID(text_arg(a, 1))); }
Value fn_init(Args&) { return Value(TRAN_INITIALIZARE()); }
// TRAN_INCEPUT and TRAN_RIND return nothing, so these adaptors always answer .T.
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
Value fn_model(Args& a) { return Value(TRAN_MODEL(text_arg(a, 1))); }
Value fn_contare(Args& a) {
  // A missing or non-date argument passes an empty Date.
  const Value d = a.count() >= 1 ? a[1].deref() : Value();
  return Value(TRAN_CONTARE(d.is_date() ? d.date() : xb::Date{}));
}

// XR_CONT(cGest, cGroup, @cType, @cCont, @cContD, @cContV, @cContC, @cGesI,
// @cGesID, @cGesE, @cGesED): the stock accounts of a location and group.
Value fn_xr_cont(Args& a) {
  StockAccounts out;
  const bool found = CNTS_GETCONT(text_arg(a, 1), text_arg(a, 2), out);
  // The type goes to parameter 3 and the eight accounts, in order, to parameters 4 through 11,
  // whether or not CNTS_GETCONT found them.
  a.set_ref(3, Value(out.type));
  for (size_t i = 0; i < 8; ++i) a.set_ref(4 + i, Value(out.accounts[i]));
  return Value(found);
}

// XR_PLATAFURN(cJournal, @cSheet, @dDate, cDocType, @cDocNo, @dDocDate,
// @nSum): the payment a validation generates for the receipt, or its
// cancellation; acts only while a validation runs and the cash journal
// is open.
Value fn_platafurn(Args& a) {
  // Outside a validation, or without the inc table open, nothing is posted and success is
  // reported.
  if (!tran_validation_running() || !table_of("inc")) return Value(true);
  dbf::Table* t = table_of("tran");
  // A blank XR_STAREREC means the receipt is being cancelled, so the payment is undone through
  // INC_ANUEXT. Any other state adds it through INC_ADDEXT.
  const bool cancel = xb::text::trim(tranvalid::var_text("XR_STAREREC")).empty();
  const char* routine = cancel ? "INC_ANUEXT" : "INC_ADDEXT";
  Value args[7];
  // args[i] holds script argument i+1, so args[4], args[5] and args[6] are the document number,
  // the document date and the sum.
  for (size_t i = 0; i < 7; ++i) args[i] = a.count() > i ? a[i + 1] : Value();
  Value doc_no = args[4].deref();
  // The document number is padded to 20, the width of NRDOC.
  if (doc_no.is_string()) a.set_ref(5, Value(padr(doc_no.str(), 20)));
  // An empty or non-date document date is replaced by the receipt's DATADOC.
  if (!args[5].deref().is_date() || args[5].deref().date().empty()) a.set_ref(6, field_of(t, "DATADOC"));
  const double sum = args[6].deref().is_number() ? args[6].deref().n() : 0;
  // A reference cell that the routine can fill with its reason for failing.
  Value reason = Value(std::make_shared<Value>(Value("")));
  // The routine receives the caller's seven arguments, including the references just adjusted.
  // Then come NRTRAN, "F", the trimmed NRDOC joined to XR_DATAFURN with "-", TIPFURN, FURNIZOR,
  // XR_FURNIZOR, XR_CONTFURN and the reason reference.
  std::vector<Value> call = {a[1], a.count() >= 2 ? a[2] : Value(), a.count() >= 3 ? a[3] : Value(),
                             a.count() >= 4 ? a[4] : Value(), a.count() >= 5 ? a[5] : Value(),
                             a.count() >= 6 ? a[6] : Value(), a.count() >= 7 ? a[7] : Value(),
                             Value(text_of(t, "NRTRAN")), Value("F"),
                             Value(xb::text::trim(text_of(t, "NRDOC")) + "-" + tranvalid::var_text("XR_DATAFURN")),
                             Value(text_of(t, "TIPFURN")), Value(text_of(t, "FURNIZOR")),
                             Value(tranvalid::var_text("XR_FURNIZOR")), Value(tranvalid::var_text("XR_CONTFURN")),
                             reason};
  // When the routine is not in the program, nothing is called and success is reported.
  if (!registered(routine)) return Value(true);
  const Value ok = call_named(routine, call).deref();
  const std::string why = reason.deref().is_string() ? reason.deref().str() : std::string();
  if (ok.is_logical() && ok.logical()) {
    // XPLAFURN accumulates the paid total. For example, 100.00 already paid plus a validated
    // 50.004 gives 150.00 after rounding, while a cancellation subtracts the sum instead.
    const double paid = tranvalid::var_number("XPLAFURN") + (cancel ? -sum : sum);
    tranvalid::set_var("XPLAFURN", Value::num(tranvalid::round_to(paid, 2), 2));
    return ok;
  }
  // On failure the message carries the routine's reason. XR_STAREREC is then set to "V  " after a
  // failed cancellation, and to blanks after a failed validation.
  H_MESERR("Plata: " + why + (cancel ? " ! Anulare nereusita" : " ! Validare nereusita"), 0);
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

// Registers the eleven adaptors of kFunctions under their script names.
void register_tran_valid_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
