// INC_ADDEXT: the cash document a validation generates for its settled
// invoice or goods receipt, created, updated or removed.
#include "documents/tdoc/tdoc.h"
#include "framework/data/hlog.h"
#include "framework/data/submemo.h"
#include "payments/inc/inc_ext_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace incext;
using xb::Value;

namespace {

using Refusal = std::optional<std::string>;

// The journal's first record, its opening balance, gives the journal's
// currency; a journal without one is not open.
bool journal_open(dbf::Table* t, const std::string& journal) {
  (void)t->set_order(1);
  if (!t->seek(Value(journal), false).ok() || !t->found()) return false;
  make_private("X_JUR", Value(journal));
  make_private("X_MONEDA", field_of(t, "MONEDA"));
  return true;
}

Refusal type_refusal(const std::string& journal, const std::string& type) {
  const std::string key = journal + padr(type, 5);
  dbf::Table* tdoc = table_of("tdoc");
  if (!tdoc || !SR_TDOC(key + "A")) return "Tip document " + key + " absent";
  if (H_GETSUBMEMO(nl::text_field(*tdoc, "DESCR"), "MACHETA").find('T') != std::string::npos)
    return "T.doc." + key + " parametrizat pt.TVAI/TVAP";
  return std::nullopt;
}

// The settled document's VAT operation: "z" (VAT on collection or payment)
// leaves the settlement to a cash document of its own.
bool vat_on_settlement(const IncExt& d) {
  dbf::Table* t = table_of(d.tipfact == "F" ? "tran" : "fac");
  return t && t->field_index("OPTVA") >= 0 && text_of(t, "OPTVA").find('z') != std::string::npos;
}

// The fields a new document of the journal starts from, before the
// arguments fill in the rest.
Refusal new_document_refusal(const IncExt& d) {
  if (nl::trim(d.sheet).empty()) return std::string("Nr.fila este vid !");
  if (nl::trim(d.number).empty()) return std::string("Nr.document absent !");
  if (sheet_closed(d.journal, d.sheet)) return closed_text(d.journal, d.sheet);
  return std::nullopt;
}

void new_document(dbf::Table* t, const IncExt& d) {
  (void)t->put("NRJUR", Value(d.journal));
  (void)t->put("NRFILA", Value(d.sheet));
  (void)t->put("DATA", d.date.is_date() && !d.date.date().empty() ? d.date : d.doc_date);
  (void)t->put("TIPIP", Value(d.tipfact == "F" ? "P" : "I"));
  (void)t->put("TIPDOC", Value(d.type));
  (void)t->put("MODEL", Value("A"));
  (void)t->put("NRDOC", Value(padr(d.number, 20)));
}

void put_settlement(dbf::Table* t, const IncExt& d) {
  (void)t->put("DATADOC", d.doc_date);
  (void)t->put("NRFAC", Value(d.nrfac));
  (void)t->put("TIPFACT", Value(d.tipfact));
  (void)t->put("OBS1FAC", Value(d.expl));
  (void)t->put("TIPPART", Value(d.part_type));
  (void)t->put("PARTENER", Value(d.partner));
  (void)t->put("OBSPART", Value(d.part_text));
  (void)t->put("CONTCR", Value(d.account));
  (void)t->put("SUMAVAL", Value::num(0, 2));
  (void)t->put("SUMA", Value::num(d.sum, 2));
  (void)t->put("SUMAFAC", Value::num(d.sum, 2));
  (void)t->put("STARE", Value("VF"));
  const Value* trace = nl::var(d.tipfact == "F" ? "XR_UPD_ID" : "XF_UPD_ID");
  if (trace && trace->is_string() && t->field_index("UPD_ID") >= 0) (void)t->put("UPD_ID", *trace);
  const Value n = field_of(t, "NB_UPD");
  (void)t->put("NB_UPD", Value::num(next_nb_upd(n.is_number() ? static_cast<int>(n.n()) : 0)));
}

// A found document changes only while its sheet is open, and a validated
// one only after its cancellation.
Refusal found_refusal(dbf::Table* t) {
  const std::string journal = text_of(t, "NRJUR"), sheet = text_of(t, "NRFILA");
  if (sheet_closed(journal, sheet)) return closed_text(journal, sheet);
  const std::string state = text_of(t, "STARE");
  if (has_letter(state, 'F') && has_letter(state, 'V'))
    return "exista deja inreg. generata: " + nl::trim(journal) + "/" + nl::trim(sheet);
  return std::nullopt;
}

void give_back(dbf::Table* t, IncExt& d) {
  d.sheet = text_of(t, "NRFILA");
  d.date = field_of(t, "DATA");
  d.number = text_of(t, "NRDOC");
  d.doc_date = field_of(t, "DATADOC");
  const Value sum = field_of(t, "SUMA");
  d.sum = sum.is_number() ? sum.n() : 0;
}

// The change itself, each step after its before-image.
bool write(dbf::Table* t, IncExt& d, bool found) {
  if (d.sum == 0 || vat_on_settlement(d)) {
    d.sum = 0;
    if (!found) return true;
    before_image(t->recno(), "D");
    return t->mark_deleted().ok();
  }
  H_MESHLP("Se actualizeaza fisierul Incasari/plati");
  if (found) {
    before_image(t->recno(), "E");
  } else {
    uint32_t last = 0;
    if (!t->lastrec(&last).ok()) return false;
    before_image(last + 1, "A");
    if (!select_alias("inc") || !H_ADDREC()) return false;
    new_document(t, d);
  }
  put_settlement(t, d);
  give_back(t, d);
  return true;
}

}  // namespace

Value INC_ADDEXT(IncExt& d) {
  d.err.clear();
  Handle h("A");
  if (!h.ok()) return Value(false);
  dbf::Table* t = h.table();
  d.journal = fit(t, "NRJUR", d.journal);
  if (!journal_open(t, d.journal)) {
    d.err = "Jurnalul " + d.journal + " nu este deschis";
    return Value();
  }
  if (Refusal r = type_refusal(d.journal, d.type)) {
    d.err = *r;
    return Value(false);
  }
  if (!h.lock() || !nl::trim(nl::var_text("X_MONEDA")).empty()) return Value(false);
  const bool found = seek_generated(t, d, false);
  if (Refusal r = found ? found_refusal(t) : new_document_refusal(d)) {
    d.err = *r;
    return Value(false);
  }
  return Value(write(t, d, found));
}

}  // namespace vd
