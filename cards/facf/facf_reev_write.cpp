// Writing one period-end document: inside its own roll-back transaction,
// the before-images of the cash record and of the invoice, the invoice's
// revalued or provided amount with its update counter raised, the general
// command over the cash record buffer, then the record itself.
#include "cards/facf/facf_reev_internal.h"
#include "framework/commands/gcmd.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "payments/inc/inc.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"

namespace vd::facfl {

namespace {

using xb::Value;
using nl::select_alias;
using nl::table_of;
using nl::text_of;

// The transaction journal under which every period-end document and its invoice update are
// written.
constexpr const char* kJournal = "JURMARFA";


// Same lookup as invoice_exists, returning the record number; 0 when the invoice is missing.
uint32_t invoice_record(const Side& side, const std::string& number) {
  const char* alias = side.supplier ? "tran" : "fac";
  dbf::Table* t = table_of(alias);
  if (!t || !select_alias(alias)) return 0;
  const int order = side.supplier ? 1 : H_GETINDORD("NRJUR+NRFAC");
  if (order <= 0 || !t->set_order(order).ok()) return 0;
  const std::string key = side.supplier ? pad(number, 6) : "MVF  " + pad(number, 6);
  return t->seek(Value(key), false).ok() && t->found() ? t->recno() : 0;
}

// The document of that kind for the invoice at the period end.
uint32_t existing_document(const Row& card, const Document& doc) {
  dbf::Table* t = table_of("inc");
  nl::KeepOrder keep(t);
  (void)t->set_order(3);
  const std::string key = pad(card.number, 6) + pad(card.invoice_kind, 1);
  // Among the invoice's cash records in order 3, the first that is not deleted, has the document's
  // type padded to five and is dated on the period end is rewritten instead of adding a second
  // one.
  for (dbf::Status s = t->seek(Value(key), false); s.ok() && !t->eof(); s = t->skip(1)) {
    if (text_of(t, "NRFAC") + text_of(t, "TIPFACT") != key) break;
    if (t->deleted() || text_of(t, "TIPDOC") != pad(doc.type, 5)) continue;
    Value d;
    if (t->get("DATA", &d).ok() && d.is_date() && d.date() == doc.day) return t->recno();
  }
  return 0;
}

void set(const std::string& field, Value v) { xb::Runtime::current().assign("INC_" + field, std::move(v)); }

// 0 when the private is missing or not a number.
double buffer_number(const std::string& field) {
  const Value* v = xb::Runtime::current().var("INC_" + field);
  return v && v->deref().is_number() ? v->deref().n() : 0;
}

void fill_buffer(const Selected& c, const Document& doc, bool existing) {
  const Row& r = c.closing;
  double amount = doc.amount, rev = doc.rev;
  // For an existing document the buffer holds the record just read, so method 1 adds its amounts:
  // an existing 50.00 plus a new 20.00 gives 70.00.
  if (existing && doc.add_existing) {
    amount += buffer_number("SUMA");
    rev += buffer_number("SUMAREV");
  }
  // An existing document keeps its journal and sheet, and NRDOC is built from the sheet actually
  // kept.
  if (!existing) {
    set("NRJUR", Value(pad(doc.journal, 5)));
    set("NRFILA", Value(pad(doc.sheet, 6)));
  }
  const std::string sheet = existing ? trim(nl::var_text("INC_NRFILA")) : trim(doc.sheet);
  set("DATA", Value(doc.day));
  set("DATADOC", Value(doc.day));
  set("TIPIP", Value(doc.tipip));
  set("TIPDOC", Value(pad(doc.type, 5)));
  set("MODEL", Value("A"));
  set("NRFAC", Value(pad(r.number, 6)));
  set("TIPFACT", Value(pad(r.invoice_kind, 1)));
  set("NRDOC", Value(pad(sheet + "-" + trim(r.number) + "-" + trim(r.invoice_kind), 20)));
  set("TIPPART", Value(pad(r.partner_kind, 1)));
  set("PARTENER", Value(pad(r.partner, 7)));
  set("OBSPART", Value(pad(r.name, 40)));
  set("CONTCR", Value(pad(r.account, 11)));
  set("MONEDA", Value(pad(doc.currency, 3)));
  set("SUMA", Value::num(xb::round_decimal(amount, 2), 2));
  set("SUMAREV", Value::num(xb::round_decimal(rev, 2), 2));
  set("SUMAREV2", Value::num(doc.rev2, 2));
  set("SUMAPRV2", Value::num(doc.prv2, 2));
  for (const char* zero : {"SUMAVAL", "SUMAFAC", "TVAIP"}) set(zero, Value::num(0, 2));
  set("CODL", Value(pad(doc.codl, 10)));
  set("STARE", Value("V  "));
  set("CENTDOC", Value(std::string(11, ' ')));
  set("OBS1FAC", Value(pad(doc.obs1, 40)));
  set("OBS2FAC", Value(pad(doc.obs2, 40)));
  set("NB_UPD", Value::num(existing ? next_nb_upd(static_cast<int>(buffer_number("NB_UPD"))) : 0));
}

// VALREV grows by the value when add_to_invoice is set; otherwise the field takes the value. The
// invoice's NB_UPD is raised in both cases.
bool update_invoice(const Side& side, uint32_t recno, const Document& doc) {
  dbf::Table* t = table_of(side.supplier ? "tran" : "fac");
  if (!t->go_to(recno).ok()) return false;
  const double value = doc.add_to_invoice ? num(t, doc.invoice_field) + doc.invoice_value : doc.invoice_value;
  return t->put(doc.invoice_field, Value::num(xb::round_decimal(value, 2), 2)).ok() &&
         t->put("NB_UPD", Value::num(next_nb_upd(static_cast<int>(num(t, "NB_UPD"))))).ok();
}

// The user's command over the buffer; false when it abandoned, and the
// document is not written then.
bool run_command(const std::string& code) {
  // An empty code, or one VF_GCMD does not accept, lets the write go on.
  if (code.empty() || !VF_GCMD(code)) return true;
  std::string result;
  return GCMD_EXEC(code, "", result);
}

}  // namespace

std::string write_document(const Side& side, const Selected& c, const Document& doc) {
  nl::AreaRestore area;
  dbf::Table* inc = table_of("inc");
  // The invoice and any existing document are found before the transaction begins; without the
  // invoice the run stops with the document's message.
  const uint32_t invoice = invoice_record(side, c.closing.number);
  if (!inc || !invoice) return doc.stop;
  const uint32_t existing = existing_document(c.closing, doc);
  const std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun || !*begun) return "Tranzactie JURMARFA neterminata ! Reevaluare ABANDONATA";
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  // An INC_ private for every field of inc forms the record buffer that fill_buffer and the
  // command work on. It is dropped when the scope ends.
  for (const dbf::Field& f : inc->fields()) xb::Runtime::current().make_private("INC_" + f.name, Value());
  bool ok = select_alias("inc");
  uint32_t target = existing;
  if (ok && existing) {
    ok = inc->go_to(existing).ok() && recbuf_read(xb::Runtime::current(), "inc").ok();
    // The before-images are registered before anything changes: the edited cash record or the one
    // to be appended, then the invoice.
    H_WRITETRANSACTION("inc", existing, "E");
  } else if (ok) {
    ok = recbuf_init(xb::Runtime::current(), "inc").ok() && inc->lastrec(&target).ok();
    // The appended record is expected to take the number after the last one.
    ++target;
    H_WRITETRANSACTION("inc", target, "A");
  }
  H_WRITETRANSACTION(side.supplier ? "tran" : "fac", invoice, "E");
  ok = ok && update_invoice(side, invoice, doc);
  if (ok) {
    fill_buffer(c, doc, existing != 0);
    // The inc area is selected again after the command, and the record is repositioned or a blank
    // one appended before INC_WRITE stores the buffer.
    ok = run_command(doc.gcmd) && select_alias("inc") && (existing ? inc->go_to(existing).ok() : inc->append_blank(false).ok()) && INC_WRITE();
  }
  if (!ok) {
    (void)H_ROLLBACKTRANSACTION();
    return doc.stop;
  }
  H_ENDTRANSACTION();
  return "";
}

}  // namespace vd::facfl
