// The goods receipt a payment names.  The kind says which part of the
// receipt is paid: "F" the supplier's document, "V" the customs document,
// "C" the expenses document; each part has its own partner, account and
// amount due.
#include "framework/data/netlib.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/incf/inc_form_fields.h"
#include "payments/incf/inc_form_internal.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "ui/form/form.h"

namespace vd::incform {

namespace {

// What a part of a receipt brings into the payment.
struct Part {
  std::string number, partner_kind, partner, account, currency, list_code;
  xb::Date day;
};

struct PartFields {
  const char *number, *day, *partner, *account;
};

PartFields fields_of(const std::string& kind) {
  if (kind == "V") return {"NRVAMA", "DATAVAMA", "FURVAMA", "CONTVAMA"};
  if (kind == "C") return {"NRCHEL", "DATACHEL", "FURCHEL", "CONTCHEL"};
  return {"NRDOC", "DATADOC", "FURNIZOR", "CONT"};
}

// The part of the receipt nr; false when there is no such receipt.
bool receipt_part(const std::string& nr, const std::string& kind, Part* out) {
  if (!nl::catalogued("tran")) return false;
  nl::AreaRestore area;
  AliasGuard open({"tran"}, "S");
  dbf::Table* tb = open.ok() ? table_of("tran") : nullptr;
  if (!tb) return false;
  nl::FilterLifted all(tb);
  return nl::keeping(tb, [&] {
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(pad(nr, 6)), false).ok() || !tb->found() || tb->deleted())
      return false;
    const PartFields f = fields_of(kind);
    out->number = trim(field_text(tb, f.number));
    out->day = field_date(tb, f.day);
    out->partner_kind = kind == "F" ? field_text(tb, "TIPFURN") : "F";
    out->partner = field_text(tb, f.partner);
    out->account = field_text(tb, f.account);
    out->currency = kind == "F" ? field_text(tb, "MONEDA") : "";
    out->list_code = field_text(tb, "CODL");
    return true;
  });
}

bool refuse(const std::string& message) { return H_VALID(false, message); }

// The part fills the buffer; while the sheet is open the amounts follow
// what is due.
void take_part(const std::string& kind, const Part& p, bool open_sheet) {
  const std::string when = p.day.empty() ? "" : xb::dtoc(p.day, rt().settings());
  set("INC_OBS1FAC", xb::Value(pad(p.number + "-" + when, 40)));
  set("INC_TIPPART", xb::Value(pad(p.partner_kind, 1)));
  set("INC_PARTENER", xb::Value(pad(p.partner, 7)));
  set("INC_CONTCR", xb::Value(pad(p.account, 11)));
  inc::note_due();
  inc::note_names();
  if (!open_sheet) return;
  const bool vat = text("INC_FL").find('T') != std::string::npos;
  if (kind == "F" && !trim(text("INC_MONEDA")).empty()) set("INC_SUMAVAL", xb::Value::num(number("INC_DEVAL"), 2));
  if (kind != "F" || (trim(p.currency).empty() && !vat)) set("INC_SUMA", xb::Value::num(number("INC_DE"), 2));
}

}  // namespace

bool receipt_exists(const std::string& nr, const std::string& kind) {
  Part p;
  return receipt_part(nr, kind, &p);
}

bool check_receipt() {
  const std::string nr = text("INC_NRFAC");
  if (trim(nr).empty()) return no_reference();
  std::string kind = trim(text("INC_TIPFACT"));
  if (kind.empty()) {
    kind = "F";
    set("INC_TIPFACT", xb::Value("F"));
  }
  Part p;
  if (!receipt_part(nr, kind, &p)) return refuse(kReceiptMissing);
  const Facts f = facts(false, false, "");
  if ((p.list_code.find('T') != std::string::npos) != f.vat()) return refuse("Receptia nu poate fi platita !");
  if (kind != "F" && trim(p.partner).empty()) return refuse("Factura nu poate fi platita !");
  if (allocating() && (pad(p.partner_kind, 1) != text("INC_TIPPART") || pad(p.partner, 7) != text("INC_PARTENER")))
    return refuse("Partener factura # partener plata !");
  // Customs and expenses are paid in lei only.
  if ((kind == "F" && !f.vat() && trim(p.currency) != trim(text("INC_MONEDA"))) || (kind != "F" && !f.lei))
    return refuse("Moneda facturii # moneda jurnalului !");
  const bool changed = nr != text("INC_REFSEEN");
  take_part(kind, p, changed && !sheet_closed(text("INC_NRJUR"), text("INC_NRFILA")));
  if (changed) {
    Due due;
    due.lei = number("INC_DE");
    due.currency = number("INC_DEVAL");
    allocated_amounts(due);
  }
  set("INC_REFSEEN", xb::Value(nr));
  restate_reference_fields();
  return true;
}

}  // namespace vd::incform
