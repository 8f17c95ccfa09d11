// The goods receipt a payment names: what each of its parts still owes and
// to whom, and the form's rule that fills the payment from it.  The
// supplier's part is paid in the receipt's currency; the customs and the
// expenses parts are paid in lei to the firms the receipt names.
#include "framework/data/netlib.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/incf/inc_form_alloc.h"
#include "platform/xbase/format.h"
#include "ui/form/form.h"

namespace vd::incform {

namespace {

bool holds(const std::string& s, char c) { return s.find(c) != std::string::npos; }

std::string document_text(dbf::Table* t, const char* nr, const char* day) {
  return trim(field_text(t, nr)) + "-" + xb::dtoc(field_date(t, day), rt().settings());
}

Receipt read_part(dbf::Table* t, const std::string& kind) {
  Receipt r;
  r.list_code = field_text(t, "CODL");
  r.state = field_text(t, "STARE");
  if (kind == "V" || kind == "C") {
    const bool customs = kind == "V";
    r.lei = customs ? field_number(t, "VALVAMA") - field_number(t, "PLAVAMA")
                    : field_number(t, "VALCHEL") - field_number(t, "PLACHEL");
    r.partner_kind = "F";
    r.partner = field_text(t, customs ? "FURVAMA" : "FURCHEL");
    r.has_firm = !trim(r.partner).empty();
    r.account = field_text(t, customs ? "CONTVAMA" : "CONTCHEL");
    r.explanation = customs ? document_text(t, "NRVAMA", "DATAVAMA") : document_text(t, "NRCHEL", "DATACHEL");
  } else {
    r.lei = field_number(t, "VAL") + field_number(t, "VALREV") - field_number(t, "PLA");
    r.currency = field_number(t, "VALDOL") - field_number(t, "PLADOL");
    r.currency_code = field_text(t, "MONEDA");
    r.partner_kind = field_text(t, "TIPFURN");
    r.partner = field_text(t, "FURNIZOR");
    r.has_firm = true;
    r.account = field_text(t, "CONT");
    r.explanation = document_text(t, "NRDOC", "DATADOC");
  }
  r.lei = round2(r.lei);
  r.currency = round2(r.currency);
  return r;
}

bool refuse(const std::string& message) { return H_VALID(false, message); }

// A newly named receipt brings its amounts while the sheet is open; in an
// allocation no more than what is left.
void receipt_amounts(const std::string& kind, const Receipt& r) {
  const Facts f = facts(false, false, "");
  if (!sheet_closed(text("INC_NRJUR"), text("INC_NRFILA"))) {
    if (!f.lei && kind == "F") set("INC_SUMAVAL", xb::Value::num(r.currency, 2));
    if (!f.vat() && (kind != "F" || trim(r.currency_code).empty())) set("INC_SUMA", xb::Value::num(r.lei, 2));
  }
  if (text("INC_ALLOC") == "g")
    take_amounts(number("INC_DE"), number("INC_DEVAL"), {number("INC_SUMAR0"), number("INC_SRV0")});
}

}  // namespace

bool receipt_due(const std::string& nr, const std::string& kind, Receipt* r) {
  if (trim(nr).empty()) return false;
  nl::AreaRestore area;
  AliasGuard open({"tran"}, "S");
  dbf::Table* t = open.ok() ? table_of("tran") : nullptr;
  if (!t) return false;
  nl::FilterLifted all(t);
  return nl::keeping(t, [&] {
    if (!t->set_order(1).ok() || !t->seek(xb::Value(pad(nr, 6)), false).ok() || !t->found() || t->deleted())
      return false;
    *r = read_part(t, trim(kind).empty() ? "F" : trim(kind));
    return true;
  });
}

// The receipt named by a payment: it must exist, suit the type, belong to
// the partner of a generated document and be paid in the journal's
// currency; it then fills explanation, partner, account and dues.
bool check_receipt() {
  const std::string nr = text("INC_NRFAC");
  if (trim(text("INC_TIPFACT")).empty()) set("INC_TIPFACT", xb::Value("F"));
  const std::string kind = trim(text("INC_TIPFACT"));
  Receipt r;
  if (!receipt_due(nr, kind, &r)) return refuse("Receptie INEXISTENTA !");
  const Facts f = facts(false, false, "");
  if (holds(r.list_code, 'T') != f.vat()) return refuse("Receptia nu poate fi platita !");
  if (!r.has_firm) return refuse("Factura nu poate fi platita !");
  if (text("INC_ALLOC") == "g" && (r.partner_kind != text("INC_TIPPART") || r.partner != text("INC_PARTENER")))
    return refuse("Partener factura # partener plata !");
  const bool other_currency = kind == "F" ? !f.vat() && trim(r.currency_code) != trim(text("INC_MONEDA")) : !f.lei;
  if (other_currency) return refuse("Moneda facturii # moneda jurnalului !");
  const bool changed = nr != text("INC_REFSEEN");
  set("INC_OBS1FAC", xb::Value(pad(r.explanation, 40)));
  set("INC_TIPPART", xb::Value(pad(r.partner_kind, 1)));
  set("INC_PARTENER", xb::Value(pad(r.partner, 7)));
  set("INC_CONTCR", xb::Value(pad(r.account, 11)));
  inc::note_due();
  inc::note_names();
  if (changed) receipt_amounts(kind, r);
  return true;
}

}  // namespace vd::incform
