// The candidates of an allocation: for a collection the client's invoices
// after the named one, for a payment the parts of the goods receipts from
// the named one on that are still owed to the partner.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "payments/incf/inc_form_alloc.h"

namespace vd::incform {

namespace {

bool holds(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// Something to settle: above 0, or any amount for types with flag "-".
bool owing(double due, bool negative) { return due > 0 || (negative && due != 0); }

bool negative_type() { return holds(text("INC_FL"), '-'); }

struct Partner {
  std::string kind, code;
  bool lei = true;
  std::string currency;
};

// The parts of the receipt tran stands on that the partner is owed, from
// the part after `after` on ("" : all of them).
void receipt_parts(dbf::Table* t, const Partner& p, const std::string& after, std::vector<Candidate>* out) {
  if (!holds(field_text(t, "STARE"), 'V') || !holds(field_text(t, "CODL"), 'F') || t->deleted()) return;
  const std::string nr = field_text(t, "NRTRAN");
  const bool negative = negative_type();
  struct Part {
    const char* kind;
    bool mine;
    double due;
  };
  const Part parts[] = {
      {"F", field_text(t, "TIPFURN") == p.kind && field_text(t, "FURNIZOR") == p.code &&
                trim(field_text(t, "MONEDA")) == p.currency,
       field_number(t, "VAL") + field_number(t, "VALREV") - field_number(t, "PLA")},
      // Customs and expenses are paid in lei to firms of kind "F".
      {"V", p.lei && p.kind == "F" && field_text(t, "FURVAMA") == p.code,
       field_number(t, "VALVAMA") - field_number(t, "PLAVAMA")},
      {"C", p.lei && p.kind == "F" && field_text(t, "FURCHEL") == p.code,
       field_number(t, "VALCHEL") - field_number(t, "PLACHEL")},
  };
  bool passed = after.empty();
  for (const Part& part : parts) {
    if (!passed) {
      passed = after == part.kind;
      continue;
    }
    if (part.mine && owing(round2(part.due), negative)) out->push_back({nr, part.kind});
  }
}

}  // namespace

// The client's invoices after the named one (client, then date) that are
// final or proforma, listed, in the journal's currency and still owing.
std::vector<Candidate> invoice_candidates() {
  std::vector<Candidate> out;
  dbf::Table* fac = table_of("fac");
  Due named;
  if (!fac || !invoice_due(text("INC_NRFAC"), &named)) return out;
  const bool negative = negative_type();
  const std::string client = field_text(fac, "TIPBENEF") + field_text(fac, "CODBENEF");
  if (!fac->set_order(3).ok()) return out;
  for (vd::nl::disk_ok(fac->skip(1)); !fac->eof(); vd::nl::disk_ok(fac->skip(1))) {
    if (field_text(fac, "TIPBENEF") + field_text(fac, "CODBENEF") != client) break;
    if (fac->deleted() || field_text(fac, "NRJUR") != kInvoices) continue;
    const std::string state = field_text(fac, "STARE");
    if (!holds(state, 'V') && !holds(state, 'P')) continue;
    if (!holds(field_text(fac, "CODL"), 'F')) continue;
    if (trim(field_text(fac, "MONEDA")) != trim(text("INC_MONEDA"))) continue;
    const double due = round2(field_number(fac, "VALINC") + field_number(fac, "VALREV") - field_number(fac, "VALPLA"));
    if (owing(due, negative)) out.push_back({field_text(fac, "NRFAC"), ""});
  }
  return out;
}

// The named receipt's parts after the named one, then the later receipts
// by date, each tried for the supplier, the customs and the expenses part.
std::vector<Candidate> receipt_candidates() {
  std::vector<Candidate> out;
  const std::string nr = text("INC_NRFAC");
  if (trim(nr).empty()) return out;
  Partner p{text("INC_TIPPART"), text("INC_PARTENER"), trim(text("INC_MONEDA")).empty(),
            trim(text("INC_MONEDA"))};
  nl::AreaRestore area;
  AliasGuard open({"tran"}, "S");
  dbf::Table* t = open.ok() ? table_of("tran") : nullptr;
  if (!t) return out;
  nl::KeepOrder keep(t);
  nl::FilterLifted all(t);
  if (!t->set_order(1).ok() || !t->seek(xb::Value(pad(nr, 6)), false).ok() || !t->found()) return out;
  const std::string named = trim(text("INC_TIPFACT")).empty() ? "F" : trim(text("INC_TIPFACT"));
  receipt_parts(t, p, named, &out);
  if (!t->set_order(2).ok()) return out;
  for (vd::nl::disk_ok(t->skip(1)); !t->eof(); vd::nl::disk_ok(t->skip(1))) receipt_parts(t, p, "", &out);
  return out;
}

}  // namespace vd::incform
