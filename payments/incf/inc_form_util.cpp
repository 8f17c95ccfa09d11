// The cash document form's shared reads: buffer values, tables, the
// sheet test, what an invoice still owes and the split numbers.
#include <cmath>
#include <cstdio>

#include "payments/inc/inc.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/incf/inc_form_internal.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"

namespace vd::incform {

// Creates the variable as a private first when the runtime does not know it, so the assignment
// never targets a missing name.
void set(const std::string& name, xb::Value v) {
  if (!rt().var(name)) rt().make_private(name);
  rt().assign(name, std::move(v));
}

// Rounds to cents, half away from zero: 1.006 gives 100.6, rounded to 101, then 1.01.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// An unregistered name yields an empty Value instead of a call; otherwise the arguments go to the
// runtime's call by name.
xb::Value call(const std::string& name, std::vector<xb::Value> args) {
  if (!registered(name)) return {};
  return rt().call(std::string_view(name), std::span<xb::Value>(args));
}

bool select_inc() { return nl::select_alias("inc"); }

bool Facts::reev() const { return trim(text("INC_TIPDOC")) == "REEV"; }
bool Facts::cash_desk() const { return text("INC_NRJUR").rfind("MIC", 0) == 0; }
bool Facts::bank() const { return text("INC_NRJUR").rfind("MIB", 0) == 0; }

// Everything except closed, final and state is read from the buffer at the moment of the call, so
// the facts reflect what has been typed so far.
Facts facts(bool closed, bool final, const std::string& state) {
  Facts f;
  f.op = text("X_OPER");
  f.collection = text("INC_TIPIP") == "I";
  f.balance = text("INC_TIPIP") == "S";
  f.lei = trim(text("INC_MONEDA")).empty();
  f.final = final;
  f.closed = closed;
  f.ref = !trim(text("INC_NRFAC")).empty();
  f.state = state;
  f.fl = text("INC_FL");
  return f;
}

std::string partner_missing() {
  return std::string(text("INC_TIPIP") == "I" ? "Platitor" : "Beneficiar") + " INEXISTENT !";
}

// AreaRestore brings back the selected work area after the sheet lookup moves it.
bool sheet_closed(const std::string& journal, const std::string& sheet) {
  nl::AreaRestore area;
  return inc_sheet_closed(journal, sheet);
}

// An exact seek on order 5 by "MVF  " plus the number padded to 6; it moves the invoice table's
// pointer, so callers that need the place kept wrap it in nl::keeping. A blank number returns
// false without seeking.
bool invoice_due(const std::string& nr, Due* due) {
  dbf::Table* fac = table_of("fac");
  if (!fac || trim(nr).empty()) return false;
  if (!fac->set_order(5).ok() || !fac->seek(xb::Value(std::string(kInvoices) + pad(nr, 6)), false).ok() ||
      !fac->found())
    return false;
  // The lei amount due is invoiced plus revaluation minus paid: 100 + 5 - 40 gives 65.
  due->lei = round2(field_number(fac, "VALINC") + field_number(fac, "VALREV") - field_number(fac, "VALPLA"));
  due->currency = round2(field_number(fac, "DOLINC") - field_number(fac, "DOLPLA"));
  due->currency_code = field_text(fac, "MONEDA");
  due->client_kind = field_text(fac, "TIPBENEF");
  due->client = field_text(fac, "CODBENEF");
  due->account = field_text(fac, "CONT");
  due->list_code = field_text(fac, "CODL");
  due->state = field_text(fac, "STARE");
  due->special = field_text(fac, "NRRS");
  due->day = field_date(fac, "DATAFAC");
  return true;
}

void take_invoice(const std::string& nr, const Due& due, bool open_sheet, bool by_special) {
  set("INC_NRFAC", xb::Value(pad(nr, 6)));
  // An invoice without a special-regime number is still named by its own.
  const std::string name = by_special && !trim(due.special).empty() ? trim(due.special) : trim(nr);
  set("INC_OBS1FAC", xb::Value(pad(name + "-" + xb::dtoc(due.day, rt().settings()), 40)));
  set("INC_TIPPART", xb::Value(pad(due.client_kind, 1)));
  set("INC_PARTENER", xb::Value(pad(due.client, 7)));
  set("INC_CONTCR", xb::Value(pad(due.account, 11)));
  inc::note_due();
  // With the sheet closed the partner, account and explanation are still taken, but the amounts
  // stay as they are.
  if (!open_sheet) return;
  if (!trim(text("INC_MONEDA")).empty()) set("INC_SUMAVAL", xb::Value::num(due.currency, 2));
  // The lei amount follows what is due only for an invoice with no currency, in a type without the
  // VAT letter "T".
  if (trim(due.currency_code).empty() && std::string(text("INC_FL")).find('T') == std::string::npos)
    set("INC_SUMA", xb::Value::num(due.lei, 2));
}

// Blanks the number, explanation and account and zeroes the four due amounts; the partner is left
// as it was.
void clear_reference() {
  set("INC_NRFAC", xb::Value(pad("", 6)));
  set("INC_OBS1FAC", xb::Value(pad("", 40)));
  set("INC_CONTCR", xb::Value(pad("", 11)));
  for (const char* v : {"INC_DE", "INC_DEVAL", "INC_DECURS", "INC_FTVANEEX"}) set(v, xb::Value::num(0, 2));
}

// "125/03  " trims to "125/03", which has '/' third from the end followed by two digits, so it is
// split; "125/3" is not.
bool is_split(const std::string& nr) {
  const std::string t = xb::text::rtrim(nr);
  return t.size() >= 3 && t[t.size() - 3] == '/' && std::isdigit(static_cast<unsigned char>(t[t.size() - 2])) &&
         std::isdigit(static_cast<unsigned char>(t[t.size() - 1]));
}

// Removes the previous suffix only when the number ends with exactly it: "125/01" with previous 1
// and n 2 gives "125/02". With previous 0 the suffix is only appended, so "125" gives "125/02".
std::string with_suffix(const std::string& nr, int previous, int n) {
  std::string base = xb::text::rtrim(nr);
  char prev[8], next[8];
  std::snprintf(prev, sizeof prev, "/%02d", previous);
  std::snprintf(next, sizeof next, "/%02d", n);
  if (previous > 0 && base.size() >= 3 && base.compare(base.size() - 3, 3, prev) == 0)
    base.resize(base.size() - 3);
  return pad(base + next, kNumberWidth);
}

}  // namespace vd::incform
