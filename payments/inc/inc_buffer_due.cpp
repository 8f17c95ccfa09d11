// The buffer's working variables beside the fields: the type's flags, the
// rate, the account's and the centre's names, and what is still due on the
// invoice or goods receipt a document settles.
#include "documents/accounts/account.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "goods/stock/stock.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/inc/inc_internal.h"
#include "reference/dict/dict.h"
#include "framework/data/tables.h"
#include "platform/xbase/format.h"
#include "reference/rates/csch.h"

namespace vd::inc {

using nl::catalogued;
using nl::rt;
using nl::table_of;
using xb::Value;

namespace {

// Amounts still due on a settled document: the currency part, the lei part, the VAT not yet due
// and the currency code. A default Due is all zero with a blank code.
struct Due {
  double currency = 0, lei = 0, vat = 0;
  std::string money;
};

// A table the caller may not have open, looked up without moving it.
template <class Fn>
Due in_table(const char* alias, int order, const std::string& key, Fn read) {
  // If the table is not catalogued, an empty Due comes back, so every due variable reads 0 and the
  // currency reads blank.
  if (!catalogued(alias)) return {};
  nl::AreaRestore area;
  AliasGuard open({alias}, "S");
  dbf::Table* tb = open.ok() ? table_of(alias) : nullptr;
  if (!tb) return {};
  return nl::keeping(tb, [&] {
    // A failed order or seek, an exact miss or a deleted hit all give an empty Due.
    if (!tb->set_order(order).ok() || !tb->seek(Value(key), false).ok() || !tb->found() || tb->deleted())
      return Due{};
    return read(tb);
  });
}

// Invoices are found in fac order 5 under "MVF  " + number. In lei, what is still due is VALINC +
// VALREV − VALPLA: for example 1000 + 20 − 300 = 720.
Due invoice_due(const std::string& number) {
  return in_table("fac", 5, std::string(kInvoices) + number, [](dbf::Table* f) {
    Due d;
    d.currency = field_number(f, "DOLINC") - field_number(f, "DOLPLA");
    d.money = field_text(f, "MONEDA");
    d.lei = field_number(f, "VALINC") + field_number(f, "VALREV") - field_number(f, "VALPLA");
    // The VAT not yet due is filled only when the invoice's OPTVA contains "z". Otherwise it stays
    // 0.
    if (contains(field_text(f, "OPTVA"), "z")) d.vat = field_number(f, "VALICM") - field_number(f, "TVAI");
    return d;
  });
}

// Kind "F" fills the currency, the lei and the VAT. Kinds "V" and "C" fill only the lei, each from
// its own value and paid pair. Any other kind leaves everything 0.
Due receipt_due(const std::string& number, const std::string& kind) {
  return in_table("tran", 1, number, [&](dbf::Table* t) {
    Due d;
    if (kind == "F") {
      d.currency = field_number(t, "VALDOL") - field_number(t, "PLADOL");
      d.money = field_text(t, "MONEDA");
      d.lei = field_number(t, "VAL") + field_number(t, "VALREV") - field_number(t, "PLA");
      if (contains(field_text(t, "OPTVA"), "z"))
        d.vat = field_number(t, "TVA") - field_number(t, "TVANED") - field_number(t, "TVAP");
    } else if (kind == "V") {
      d.lei = field_number(t, "VALVAMA") - field_number(t, "PLAVAMA");
    } else if (kind == "C") {
      d.lei = field_number(t, "VALCHEL") - field_number(t, "PLACHEL");
    }
    return d;
  });
}

// Rounded to two decimals and kept with two decimals.
Value money(double v) { return Value::num(xb::round_decimal(v, 2), 2); }

}  // namespace

// The lookup runs only for a non-blank INC_NRFAC. Kind "I" is looked up in fac and kind "P" in
// tran. Balances keep zeros, and INC_DECURS is derived from the two due amounts.
void note_due() {
  const std::string number = text("INC_NRFAC"), kind = text("INC_TIPIP");
  Due d;
  if (!trim(number).empty() && kind == "I") d = invoice_due(number);
  if (!trim(number).empty() && kind == "P") d = receipt_due(number, trim(text("INC_TIPFACT")));
  set("INC_DEVAL", money(d.currency));
  set("INC_DEMONEDA", Value(pad(d.money, 3)));
  set("INC_DE", money(d.lei));
  set("INC_DECURS", Value::num(CSCH_CALCUL(d.currency, d.lei), 6));
  set("INC_FTVANEEX", money(d.vat));
}

// Resets the allocation: the four amounts become 0.00 and the currency becomes three spaces.
void note_allocation() {
  for (const char* v : {"INC_SUMARV", "INC_SRV0", "INC_SUMAR", "INC_SUMAR0"}) set(v, Value::num(0, 2));
  set("INC_SMONEDA", Value(std::string(3, ' ')));
}

// Each name stays empty if its table is not open or its code is blank. The centre's dict key is
// the GET_CENTRU value of "CENTRU_I", padded to 12, followed by INC_CENTDOC.
void note_names() {
  std::string account;
  if (table_of("cont") && !trim(text("INC_CONTCR")).empty()) (void)VF_CONT(text("INC_CONTCR"), &account);
  set("INC_CONTIT", Value(account));
  std::string centre;
  if (!trim(text("INC_CENTDOC")).empty() && catalogued("dict"))
    (void)VF_DICT(pad(GET_CENTRU(Value("CENTRU_I")), 12) + text("INC_CENTDOC"), &centre);
  set("CENTD_DENUM", Value(centre));
}

// The type is padded to 5 before it is compared, so "REEV" and "REEV " both pick the revaluation
// rate.
double rate_of(const std::string& currency, const std::string& type, const xb::Date& when) {
  if (trim(currency).empty() || !table_of("csch")) return 0;
  return pad(type, 5) == kRevaluationType ? VF_CSCHREV(currency, when) : VF_CSCHD(currency, when);
}

}  // namespace vd::inc
