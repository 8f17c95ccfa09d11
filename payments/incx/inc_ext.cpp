// INC_ADDEXT: the cash document a validation generates for its settled
// invoice or goods receipt, created, updated or removed.
#include "documents/tdoc/tdoc.h"
#include "framework/data/hlog.h"
#include "framework/data/submemo.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/incx/inc_ext_internal.h"
#include "payments/inc/inc_internal.h"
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

// The buffer of the document: the found record, or the defaults of a new
// document of the journal and type with the sheet, date and number asked.
void load_buffer(const IncExt& d, bool found) {
  if (found) {
    INC_READ();
    return;
  }
  (void)INC_INIT();
  if (!nl::trim(d.sheet).empty()) inc::set("INC_NRFILA", Value(padr(d.sheet, inc::kSheetWidth)));
  if (d.date.is_date() && !d.date.date().empty()) inc::set("INC_DATA", d.date);
  if (!nl::trim(d.number).empty()) inc::set("INC_NRDOC", Value(padr(d.number, 20)));
}

void put_settlement(const IncExt& d) {
  inc::set("INC_DATADOC", d.doc_date);
  inc::set("INC_NRFAC", Value(d.nrfac));
  inc::set("INC_TIPFACT", Value(d.tipfact));
  inc::set("INC_OBS1FAC", Value(d.expl));
  inc::set("INC_TIPPART", Value(d.part_type));
  inc::set("INC_PARTENER", Value(d.partner));
  inc::set("INC_OBSPART", Value(d.part_text));
  inc::set("INC_CONTCR", Value(d.account));
  inc::set("INC_SUMAVAL", Value::num(0, 2));
  inc::set("INC_SUMA", Value::num(d.sum, 2));
  inc::set("INC_SUMAFAC", Value::num(d.sum, 2));
  inc::set("INC_STARE", Value("VF "));
  inc::set("INC_NB_UPD", Value::num(next_nb_upd(static_cast<int>(inc::number("INC_NB_UPD")))));
}

// The caller's trace of the update, in tables that keep one; false when
// the table refused it.
bool put_trace(dbf::Table* t, const IncExt& d) {
  const Value* trace = nl::var(d.tipfact == "F" ? "XR_UPD_ID" : "XF_UPD_ID");
  if (!trace || !trace->is_string() || t->field_index("UPD_ID") < 0) return true;
  return t->put("UPD_ID", *trace).ok();
}

// A found document changes only while its sheet is open, and a validated
// one only after its cancellation.
Refusal found_refusal(dbf::Table* t) {
  const std::string journal = text_of(t, "NRJUR"), sheet = text_of(t, "NRFILA");
  if (inc_sheet_closed(journal, sheet)) return closed_text(journal, sheet);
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
  if (d.sum == 0) {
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
  }
  inc::set("INC_SUMA", Value::num(d.sum, 2));
  inc::set("INC_SUMAFAC", Value::num(d.sum, 2));
  if (!INC_WRITE() || !put_trace(t, d)) return false;
  give_back(t, d);
  return true;
}

// The amount to write: nothing when the settled document leaves its
// settlement to a document of its own, else what the user confirms (nothing
// when the form is left with Esc); a run nobody answers takes the proposal
// unless the form would refuse it.
Refusal settle(IncExt& d, bool found) {
  if (vat_on_settlement(d)) {
    d.sum = 0;
    return std::nullopt;
  }
  if (nobody_answers()) return unattended_refusal(found);
  d.sum = confirm(found) ? inc::number("INC_SUMA") : 0;
  return std::nullopt;
}

}  // namespace

Value INC_ADDEXT(IncExt& d) {
  d.err.clear();
  Handle h("A");
  if (!h.ok()) return Value(false);
  dbf::Table* t = h.table();
  d.journal = fit(t, "NRJUR", d.journal);
  if (!journal_open(t, d.journal)) {
    d.err = "Jurnalul " + nl::trim(d.journal) + " nu este deschis";
    return Value();
  }
  if (Refusal r = type_refusal(d.journal, d.type)) {
    d.err = *r;
    return Value(false);
  }
  if (!h.lock() || !nl::trim(nl::var_text("X_MONEDA")).empty()) return Value(false);
  const bool found = seek_generated(t, d, false);
  inc::BufferScope buffer("A");
  load_buffer(d, found);
  put_settlement(d);
  Refusal r = found ? found_refusal(t) : std::nullopt;
  const uint32_t recno = t->recno();
  if (!r) r = settle(d, found);
  if (r) {
    d.err = *r;
    return Value(false);
  }
  // The form's checks look elsewhere in the table; the found record is the
  // one written.
  if (found && !t->go_to(recno).ok()) return Value(false);
  return Value(write(t, d, found));
}

}  // namespace vd
