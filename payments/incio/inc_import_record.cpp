// One record of a cash import: the journal, type and defaults of a new
// document, the settled invoice or receipt, the partner, the number and
// the amounts, then the checks of the form and the append.
#include "documents/journals/tjur.h"
#include "framework/commands/htools_dates.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_internal.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_internal.h"
#include "payments/incio/inc_io_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"

namespace vd::incio {

namespace {

using pac::field_date;
using pac::field_number;
using pac::field_text;
using pac::refuse;
using nl::field_of;
using nl::rt;
using nl::select_alias;
using nl::table_of;
using nl::text_of;
using xb::Value;

// Width INC_NRDOC is padded to; pad cuts a longer DOC_NR to this width.
constexpr size_t kNumberWidth = 20;

// Fields that name a document in refusals, in this order: journal, type, number. Both
// judged_like_the_forms and the check in store_cash_record use them.
const std::vector<const char*> kNamedBy = {"JRN_COD", "DOC_TIP", "DOC_NR"};

// The fields the cash form upper-cases: journal, sheet, number and
// currency "@!", model, settled part and partner kind "!", the partner's
// code in its kind's picture.
const std::vector<pac::FieldPicture> kPictures = {
    {"JRN_COD", "@!"}, {"JRN_NR", "@!"},  {"DOC_NR", "@!"},   {"DOC_MONEDA", "@!"},
    {"DOC_MODEL", "!"}, {"TIPFACT", "!"}, {"PART_TIP", "!"}, {"PART_COD", pac::kPartnerPicture}};

// The fields of a cash document and where their values go.
const std::vector<pac::FieldTarget> kFields = {
    {"JRN_COD", "inc", "NRJUR"},        {"JRN_NR", "inc", "NRFILA"},        {"JRNDATA", "inc", "DATA"},
    {"DOC_TIP", "inc", "TIPDOC"},       {"DOC_MODEL", "inc", "MODEL"},      {"DOC_NR", "inc", "NRDOC"},
    {"DOC_DATA", "inc", "DATADOC"},     {"NRFAC", "inc", "NRFAC"},          {"TIPFACT", "inc", "TIPFACT"},
    {"DOC_MONEDA", "inc", "MONEDA"},    {"DOC_OBS1FAC", "inc", "OBS1FAC"},  {"DOC_OBS2FAC", "inc", "OBS2FAC"},
    {"PART_TIP", "inc", "TIPPART"},     {"PART_COD", "inc", "PARTENER"},    {"DOC_VAL", "inc", "SUMA"},
    {"DOC_VALV", "inc", "SUMAVAL"}};

// Forward to inc::text and inc::set for the INC_ names used below.
std::string text(const std::string& name) { return inc::text(name); }
void set(const std::string& name, Value v) { inc::set(name, std::move(v)); }

// A value that is not a date yields an empty xb::Date, so the explanations built from it get no
// other type.
xb::Date date_of(dbf::Table* t, const char* field) {
  const Value v = field_of(t, field);
  return v.is_date() ? v.date() : xb::Date{};
}

// The first live inc record of the journal, nullptr when it has none.
dbf::Table* first_of(const std::string& journal) {
  dbf::Table* t = table_of("inc");
  (void)t->set_order(1);
  // A failed seek counts the journal as having no records.
  if (!t->seek(Value(journal), true).ok()) return nullptr;
  // Walks order 1 while NRJUR still equals the journal and returns the first record not deleted. A
  // journal whose records are all deleted counts as empty.
  for (; !t->eof() && pad(text_of(t, "NRJUR"), 5) == journal; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) return t;
  return nullptr;
}

void take_journal(const std::string& journal, const std::string& name) {
  rt().assign("X_JUR", Value(journal));
  rt().assign("X_JURDENUM", Value(name));
  // X_MONEDA takes the currency of the journal's first live record only when TJUR_UNIVEL holds.
  // Otherwise, or with no live record, it is three blanks.
  dbf::Table* first = TJUR_UNIVEL(journal) ? first_of(journal) : nullptr;
  rt().assign("X_MONEDA", Value(pad(first ? text_of(first, "MONEDA") : "", 3)));
}

// The invoice a collection settles: series and number - date as the first
// explanation, its client as partner, its account.
void settle_invoice(const std::string& number) {
  // Invoices are sought on fac order 5 by inc::kInvoices followed by the number. A missing table,
  // failed order or seek, no exact match or a deleted record all refuse.
  dbf::Table* fac = table_of("fac");
  if (!fac || !fac->set_order(5).ok() || !fac->seek(Value(inc::kInvoices + number), false).ok() || !fac->found() ||
      fac->deleted())
    refuse("Factura inexistenta " + rtrim(number) + " !");
  // A currency given with the record must match the invoice's. A blank one skips the check.
  const std::string currency = rtrim(field_text("DOC_MONEDA"));
  if (!currency.empty() && currency != rtrim(text_of(fac, "MONEDA"))) refuse("Moneda facturii # moneda jurnalului !");
  set("INC_OBS1FAC", Value(pad(rtrim(text_of(fac, "NRRS")) + "-" + H_DTOC(date_of(fac, "DATAFAC"), "zz/ll/aaaa"), 40)));
  set("INC_TIPPART", Value(pad(text_of(fac, "TIPBENEF"), 1)));
  set("INC_PARTENER", Value(pad(text_of(fac, "CODBENEF"), 7)));
  set("INC_CONTCR", Value(pad(text_of(fac, "CONT"), 11)));
}

// The receipt a payment settles, by the part named: supplier, customs or
// expenses.
void settle_receipt(const std::string& number) {
  // INC_TIPFACT was already set from TIPFACT by fill_record. A blank or empty kind passes here and
  // becomes F below.
  std::string kind = text("INC_TIPFACT");
  if (kind != "F" && kind != "V" && kind != "C" && kind != " " && !kind.empty())
    refuse("Tip factura diferita de \"F\",\"V\",\"C\" sau \" \" !");
  dbf::Table* tran = table_of("tran");
  if (!tran || !tran->set_order(1).ok() || !tran->seek(Value(number), false).ok() || !tran->found() ||
      tran->deleted())
    refuse("Receptie inexistenta: " + rtrim(number) + " !");
  const std::string currency = rtrim(field_text("DOC_MONEDA"));
  if (!currency.empty() && currency != rtrim(text_of(tran, "MONEDA"))) refuse("Moneda facturii # moneda jurnalului !");
  // The defaulted F is stored back so the record keeps it.
  if (kind == " " || kind.empty()) kind = "F";
  set("INC_TIPFACT", Value(kind));
  struct Part {
    const char* partner;
    const char* document;
    const char* date;
  };
  // C and V read the partner, document number and date from their own fields of the receipt; F
  // uses the supplier fields. Only F takes its partner kind from TIPFURN; C and V always name an F
  // partner.
  const Part part = kind == "C" ? Part{"FURCHEL", "NRCHEL", "DATACHEL"}
                    : kind == "V" ? Part{"FURVAMA", "NRVAMA", "DATAVAMA"}
                                  : Part{"FURNIZOR", "NRDOC", "DATADOC"};
  set("INC_TIPPART", Value(kind == "F" ? pad(text_of(tran, "TIPFURN"), 1) : std::string("F")));
  set("INC_PARTENER", Value(pad(text_of(tran, part.partner), 7)));
  // The explanation is the document number, a dash and the date in the zz/ll/aaaa picture, cut or
  // padded to 40.
  const std::string document = rtrim(text_of(tran, part.document));
  set("INC_OBS1FAC", Value(pad(document + "-" + H_DTOC(date_of(tran, part.date), "zz/ll/aaaa"), 40)));
  set("INC_CONTCR", Value(pad(text_of(tran, "CONT"), 11)));
}

// The partner given replaces the settled document's; it must exist.
void take_partner() {
  // A partner in the record overrides the one set by settling. A kind alone or a code alone still
  // overwrites both, and the other becomes blank.
  const std::string kind = field_text("PART_TIP"), code = field_text("PART_COD");
  if (!kind.empty() || !code.empty()) {
    set("INC_TIPPART", Value(pad(kind, 1)));
    set("INC_PARTENER", Value(pad(code, 7)));
  }
  const std::string k = rtrim(text("INC_TIPPART")), c = rtrim(text("INC_PARTENER"));
  // With no partner from either source the record is stored without one, and no check runs.
  if (k.empty() && c.empty()) return;
  Partner p;
  // The partner is checked as kind-code, e.g. kind F and code 1234 give "F-1234". Its name then
  // fills INC_OBSPART.
  if (!VF_PART(k + "-" + c, &p)) refuse("Partener INEXISTENT: " + k + "-" + c);
  set("INC_OBSPART", Value(pad(p.name, 40)));
}

// A number counts as taken in only two cases, and every other record goes unchecked for
// duplicates.
void check_number() {
  const std::string type = text("INC_TIPDOC"), number = text("INC_NRDOC");
  const Value* multi = rt().var("PAC_INCMULT");
  // PAC_INCMULT may be undefined or not logical; both mean no split numbering. A true flag with a
  // number that is not split falls to the second case.
  const bool split = multi && multi->deref().is_logical() && multi->deref().logical() && incform::is_split(number);
  bool taken = false;
  if (split) {
    dbf::Table* t = table_of("inc");
    (void)t->set_order(2);
    // A split number is taken when a live inc record has the same type plus number on order 2.
    taken = t->seek(Value(type + number), false).ok() && t->found() && !t->deleted();
  } else if (text("INC_TIPIP") == "I" && text("INC_NRJUR").rfind("MIC", 0) == 0) {
    taken = !INC_UNRDOC(true, type + number);
  }
  if (taken) refuse("Document existent: " + type + rtrim(number) + " !");
}

// What the form asks of every document: a sheet still open, a date in the
// working month and after the archive date.
void check_like_the_form() {
  // Runs last, so it sees INC_NRFILA, INC_NRJUR and INC_DATA as finally set. These include what
  // INC_INIT left when JRN_NR or JRNDATA were empty.
  if (rtrim(text("INC_NRFILA")).empty()) refuse("Nr.fila este vid !");
  if (inc_sheet_closed(text("INC_NRJUR"), text("INC_NRFILA"))) refuse("Fila este inchisa !");
  // An empty text means the date is accepted.
  const std::string period = pac::period_refusal(inc::date("INC_DATA"));
  if (!period.empty()) refuse(period);
}

// Order matters. INC_INIT runs before any set, so the values set after it are the ones that stay.
// INC_TIPFACT is set before settle_receipt reads it. The settled document's partner is set before
// take_partner, so the record's own partner can override it. check_number runs once type and
// number are final.
void fill_record(const std::string& journal) {
  const std::string type = pad(field_text("DOC_TIP"), 5), model = pad(field_text("DOC_MODEL"), 1);
  // A journal with no live record is refused even though VF_TJUR found it.
  if (!first_of(journal)) refuse("Jurnal vid: " + journal);
  // The key joins journal (5), type (5) and model (1).
  if (!SR_TDOC(journal + type + model)) refuse("Tip document INEXISTENT: " + journal + type + model);
  // A failing INC_INIT refuses with empty text.
  if (!INC_INIT()) refuse("");
  set("INC_TIPDOC", Value(type));
  set("INC_MODEL", Value(model));
  // An empty sheet or journal date leaves INC_NRFILA or INC_DATA as INC_INIT left them.
  if (!field_text("JRN_NR").empty()) set("INC_NRFILA", Value(pad(field_text("JRN_NR"), 6)));
  if (!field_date("JRNDATA").empty()) set("INC_DATA", Value(field_date("JRNDATA")));
  if (field_text("DOC_NR").empty()) refuse("Nr.document absent !");
  set("INC_NRDOC", Value(pad(field_text("DOC_NR"), kNumberWidth)));
  set("INC_DATADOC", Value(field_date("DOC_DATA")));
  set("INC_NRFAC", Value(pad(field_text("NRFAC"), 6)));
  set("INC_TIPFACT", Value(pad(field_text("TIPFACT"), 1)));
  set("INC_MONEDA", Value(pad(field_text("DOC_MONEDA"), 3)));
  // Only a non-blank NRFAC settles a document: an invoice when INC_TIPIP is I, a receipt for any
  // other kind.
  if (!rtrim(text("INC_NRFAC")).empty()) {
    if (text("INC_TIPIP") == "I") settle_invoice(text("INC_NRFAC"));
    else settle_receipt(text("INC_NRFAC"));
  }
  take_partner();
  check_number();
  // The record's own first explanation, when given, replaces the one built from the settled
  // document.
  if (!field_text("DOC_OBS1FAC").empty()) set("INC_OBS1FAC", Value(pad(field_text("DOC_OBS1FAC"), 40)));
  set("INC_OBS2FAC", Value(pad(field_text("DOC_OBS2FAC"), 40)));
  set("INC_SUMA", Value::num(field_number("DOC_VAL"), 2));
  set("INC_SUMAVAL", Value::num(field_number("DOC_VALV"), 2));
  check_like_the_form();
}

void append_record() {
  dbf::Table* t = table_of("inc");
  (void)select_alias("inc");
  // The transaction entry names lastrec + 1 as the appended record. It is written before H_ADDREC
  // and only when a transaction is open.
  uint32_t last = 0;
  if (!t->lastrec(&last).ok()) refuse("");
  if (!current_transaction().empty()) H_WRITETRANSACTION("inc", last + 1, "A");
  if (!H_ADDREC()) refuse("");
  if (!INC_WRITE()) {
    // Not left behind half written when no journal undoes it.
    (void)t->mark_deleted();
    refuse("");
  }
  // Commits every work area once the record is written.
  vd::nl::disk_ok(dbf::WorkAreas::of(rt()).commit_all());
}

}  // namespace

// Refusals name the document by kNamedBy, and the form's pictures upper-case the fields listed in
// kPictures.
void judged_like_the_forms(pac::ImportKind& kind) {
  kind.word = "Documentul";
  kind.name_fields = kNamedBy;
  kind.pictures = kPictures;
}

bool store_cash_record(const std::string& limit) {
  const std::string journal = pad(field_text("JRN_COD"), 5);
  const std::string family = rtrim(limit);
  // A limit selects journals by prefix. Limit "MI" takes "MIC01" and returns false for "CAS01"
  // without refusing; an empty limit takes every journal.
  if (!family.empty() && journal.compare(0, family.size(), family) != 0) return false;
  // The record's values are checked against kFields before any lookup.
  pac::check_values(pac::document_name("Documentul", kNamedBy), kFields);
  std::string name;
  if (!VF_TJUR(journal, &name)) refuse("Tip jurnal inexistent: " + journal + " !");
  take_journal(journal, name);
  fill_record(journal);
  append_record();
  return true;
}

}  // namespace vd::incio
