// The field rules of the cash document form: which fields each operation
// lets the user type into, and the checks run when a field is left.
#include <algorithm>

#include "documents/journals/month.h"
#include "framework/data/recbuf.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_fields.h"
#include "payments/incf/inc_form_internal.h"
#include "ui/form/block.h"
#include "platform/console/keys.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::incform {

namespace {

// A field that must be filled waits to be visited; the others may be
// left as they are.
int editable(const Facts&) { return kValidated; }
int when(bool yes, const Facts& f) { return yes ? editable(f) : kLocked; }
int must(bool yes) { return yes ? kNotValidated : kLocked; }

// A document of the archived period keeps the cost centre it was booked
// on; the date is the one stored in the record the table stands on.
int centre_status(const Facts& f) {
  if (f.balance) return kLocked;
  dbf::Table* tb = table_of("inc");
  if (!tb || tb->eof() || tb->bof()) return kValidated;
  const xb::Date stored = field_date(tb, "DATA");
  return !stored.empty() && LPERARHIVA(stored) ? kLocked : kValidated;
}

// The journal is typed only when a voucher kept on a "~" sheet is
// moved to its journal.
bool journal_editable() {
  return trim(text("INC_TIPDOC")) == "ICEC" && text("INC_NRFILA").rfind('~', 0) == 0;
}

int add_status(Field k, const Facts& f) {
  const bool g = f.state == "g";
  switch (k) {
    case Field::kJournal: return kLocked;
    case Field::kSheet: return g ? kLocked : trim(text("INC_NRFILA")).empty() ? kNotValidated : kValidated;
    case Field::kNumber: return must(!g && !f.balance);
    case Field::kModel: return when(!f.balance, f);
    case Field::kBalanceCurrency:
    case Field::kReference:
    case Field::kExplanation:
    case Field::kSecondLine: return editable(f);
    case Field::kAccount: return when(!f.has("C"), f);
    case Field::kPartner: return when(!g, f);
    case Field::kCurrencyAmount: return when((f.balance || !f.lei) && !f.reev(), f);
    case Field::kLeiAmount: return when(!f.vat() && !f.reev(), f);
    case Field::kVat: return when(f.vat(), f);
    case Field::kPaymentKind: return when(!f.vat(), f);
    case Field::kOrder: return when(f.has("N"), f);
    case Field::kCentre: return centre_status(f);
    case Field::kSupplementary: return editable(f);
  }
  return kLocked;
}

// The number of an entered document: cash desks number their payments and
// banks their collections by hand; a bank's documents stay open with their
// sheet.
bool number_editable(const Facts& f) {
  if (f.final) return false;
  if (!f.cash_desk() && !f.bank()) return true;
  if (f.cash_desk()) return !f.collection;
  return f.collection || !f.closed;
}

int edit_status(Field k, const Facts& f) {
  switch (k) {
    case Field::kJournal: return when(journal_editable(), f);
    case Field::kSheet: return when(!f.closed, f);
    case Field::kNumber: return when(number_editable(f), f);
    case Field::kModel: return editable(f);
    case Field::kBalanceCurrency:
    case Field::kReference: return when(!f.final, f);
    case Field::kSecondLine: return when(!f.final || second_line_from_rubric(), f);
    case Field::kExplanation: return when(!f.final && !f.ref, f);
    case Field::kAccount: return when(!f.final && !f.ref && !f.has("C"), f);
    case Field::kPartner: return when(!f.final && !f.ref, f);
    case Field::kCurrencyAmount: return when(!f.closed && !f.final && !f.lei && !f.reev(), f);
    case Field::kLeiAmount: return when(!f.closed && !f.final && !f.vat() && !f.reev(), f);
    case Field::kVat: return when(f.vat() && !f.closed && !f.final, f);
    case Field::kPaymentKind: return when(!f.final && !f.vat(), f);
    case Field::kOrder: return when(f.has("N"), f);
    case Field::kCentre: return centre_status(f);
    case Field::kSupplementary: return editable(f);
  }
  return kLocked;
}

bool refuse(const std::string& message) { return H_VALID(false, message); }

double left_before_lei() { return number("INC_SUMAR0"); }
double left_before_currency() { return number("INC_SRV0"); }

// What is left to allocate once this document takes its amounts.
void remaining() {
  if (!allocating()) return;
  const double rate = number("INC_CURS");
  if (facts(false, false, "").lei) {
    set("INC_SUMAR", xb::Value::num(std::max(0.0, round2(left_before_lei() - number("INC_SUMA"))), 2));
    return;
  }
  const double cur = std::max(0.0, round2(left_before_currency() - number("INC_SUMAVAL")));
  set("INC_SUMARV", xb::Value::num(cur, 2));
  set("INC_SUMAR", xb::Value::num(round2(cur * rate), 2));
}

bool check_sheet() {
  if (trim(text("INC_NRFILA")).empty()) return refuse("Nr.fila este vid !");
  if (sheet_closed(text("INC_NRJUR"), text("INC_NRFILA"))) return refuse("Fila este inchisa !");
  return true;
}

bool check_number() {
  if (trim(text("INC_NRDOC")).empty()) return refuse("Nr.document absent !");
  const Facts f = facts(false, false, "");
  if (f.collection && f.cash_desk() && !holds_proposed_number() &&
      !INC_UNRDOC(false, text("INC_TIPDOC") + text("INC_NRDOC")))
    return refuse(kNumberTaken);
  return true;
}

bool check_reference() { return facts(false, false, "").collection ? check_invoice() : check_receipt(); }

bool check_currency_amount() {
  set("INC_SUMA", xb::Value::num(round2(number("INC_SUMAVAL") * number("INC_CURS")), 2));
  remaining();
  return true;
}

// A lei amount that no longer matches currency x rate sets the rate.
bool check_lei_amount() {
  const double cur = number("INC_SUMAVAL"), lei = number("INC_SUMA");
  if (cur != 0 && round2(cur * number("INC_CURS")) != lei) set("INC_CURS", xb::Value::num(lei / cur, 6));
  remaining();
  return true;
}

}  // namespace

// During an allocation a named invoice takes what it owes, no more than
// what is left.
void allocated_amounts(const Due& due) {
  if (!allocating()) return;
  const bool lei = facts(false, false, "").lei;
  if (lei) {
    set("INC_SUMA", xb::Value::num(std::max(0.0, std::min(due.lei, left_before_lei())), 2));
  } else {
    const double cur = std::max(0.0, std::min(due.currency, left_before_currency()));
    set("INC_SUMAVAL", xb::Value::num(cur, 2));
    set("INC_SUMA", xb::Value::num(round2(cur * number("INC_CURS")), 2));
  }
  remaining();
}

// A named invoice brings explanation, partner and account; they are typed
// only while no document is named.
void restate_reference_fields() {
  const Facts f = facts(false, false, text("INC_ALLOC"));
  const std::pair<const char*, Field> fields[] = {{"OBS1FAC", Field::kExplanation}, {"TIPPART", Field::kPartner},
                                                   {"PARTENER", Field::kPartner},     {"OBSPART", Field::kPartner},
                                                   {"CONTCR", Field::kAccount}};
  for (const auto& [name, kind] : fields)
    if (xb::Value g = form_field(name); !g.is_nil()) H_SETGETSTATUS(g, field_status(kind, f), true);
}

bool no_reference() {
  if (!trim(text("INC_REFSEEN")).empty()) {
    clear_reference();
    if (!allocating()) {
      set("INC_TIPPART", xb::Value(pad("", 1)));
      set("INC_PARTENER", xb::Value(pad("", 7)));
      set("INC_OBSPART", xb::Value(pad("", 40)));
    }
  }
  set("INC_REFSEEN", xb::Value(text("INC_NRFAC")));
  restate_reference_fields();
  // A payment left without a receipt for a field other than its kind
  // pays no kind.
  if (!facts(false, false, "").collection) {
    const int key = static_cast<int>(H_ACTWINDOW().num(W_LASTKEY));
    if (key != con::K_UP && key != con::K_SH_TAB) set("INC_TIPFACT", xb::Value(" "));
  }
  return true;
}

bool check_invoice() {
  const std::string nr = text("INC_NRFAC");
  const bool generated = allocating();
  if (trim(nr).empty()) return no_reference();
  Due due;
  if (!invoice_due(nr, &due)) return refuse(kInvoiceMissing);
  const Facts f = facts(false, false, "");
  if ((due.list_code.find('T') != std::string::npos) != f.vat()) return refuse("Factura nu poate fi platita !");
  if (generated && (due.client_kind != text("INC_TIPPART") || due.client != text("INC_PARTENER")))
    return refuse("Partener factura # partener incasare !");
  if (!f.vat() && trim(due.currency_code) != trim(text("INC_MONEDA")))
    return refuse("Moneda facturii # moneda jurnalului !");
  // Only a newly named invoice brings its amounts; the one already named
  // keeps what was typed.
  const bool changed = nr != text("INC_REFSEEN");
  take_invoice(nr, due, changed && !sheet_closed(text("INC_NRJUR"), text("INC_NRFILA")), true);
  if (changed) allocated_amounts(due);
  set("INC_REFSEEN", xb::Value(nr));
  restate_reference_fields();
  return true;
}

int field_status(Field k, const Facts& f) {
  if (f.op == "A") return add_status(k, f);
  if (f.op == "E") return edit_status(k, f);
  return kLocked;
}

xb::Value form_field(const std::string& name) {
  const xb::Value* v = nl::var(get_field_name(name));
  return v && is_field(v->deref()) ? v->deref() : xb::Value();
}

void refresh_all() {
  std::vector<xb::Value> items;
  for (const char* n : kFields)
    if (xb::Value f = form_field(n); !f.is_nil()) items.push_back(f);
  const xb::Value* shown = nl::var("INC_SHOWN");
  if (shown && shown->deref().is_array())
    for (const xb::Value& s : shown->deref().arr()) items.push_back(s);
  if (!items.empty()) X_REFRESH(items);
}

xb::Value post_of(const std::string& name) {
  bool (*rule)() = nullptr;
  if (name == "NRFILA") rule = check_sheet;
  if (name == "NRDOC") rule = check_number;
  if (name == "NRFAC") rule = check_reference;
  // A rate typed or picked values the amount again.
  if (name == "SUMAVAL" || name == "CURS") rule = check_currency_amount;
  if (name == "SUMA") rule = check_lei_amount;
  if (name == "DATADOC") rule = [] { return H_VALDATE(); };
  const Rule more = heading_rule(name);
  if (!rule && !more) return {};
  return native_block([rule, more](xb::Runtime&, std::span<xb::Value> a) {
    const bool changed = a.size() > 1 && a[1].is_logical() && a[1].logical();
    const bool ok = rule ? rule() : more(changed);
    if (ok) refresh_all();
    return xb::Value(ok);
  });
}

}  // namespace vd::incform
