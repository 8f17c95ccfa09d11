// One issue document of an import: its header checked and stored, then
// each line given its lots.
#include <cmath>

#include "documents/family/buffer_vars.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "goods/taxes/optva.h"
#include "issues/fac/fac.h"
#include "issues/facr/facr.h"
#include "issues/facr/facr_form.h"
#include "issues/facr/facr_rates.h"
#include "issues/facv/fac_valid.h"
#include "issues/facx/facx.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_form.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/rates/legal.h"

namespace vd::facx {

namespace {

using docbuf::pad;
using docbuf::set;
using pac::field_date;
using pac::field_number;
using pac::field_text;
using pac::refuse;
using nl::field_of;
using nl::rt;
using nl::table_of;
using nl::text_of;
using xb::Value;
using xb::text::rtrim;

// Rounds half away from zero through std::round, e.g. 10.456 becomes 1045.6 hundredths, then 1046,
// then 10.46.
double round2(double v) { return std::round(v * 100) / 100; }

// Journal codes are padded to 5 so they compare equal to FAC_NRJUR as stored. Documents in these
// two journals must also have unique numbers within the journal (see check_new).
constexpr const char* kInvoices = "MVF  ";
constexpr const char* kReturns = "MVR  ";

// One walk is shared by every line of an import. begin_import and end_import clear it.
LotWalk& walk() {
  static LotWalk w;
  return w;
}

pac::HeaderCheck& header_check() {
  // These header fields are remembered after a header is stored. Each later line is then refused
  // if any of them differs.
  static pac::HeaderCheck check({"JRN_COD", "JRN_NR", "JRN_DATA", "DOC_TIP", "DOC_NR", "DOC_NRRS", "DOC_MODEL",
                                 "DOC_DATA", "DOC_DSCAD", "PART_TIP", "PART_COD", "DOC_NRCMD", "DOC_MONEDA",
                                 "DOC_CURSSCH", "DOC_VAL", "DOC_VALTVA", "DOC_VALV"});
  return check;
}

// The fields of a document and of its lines and where their values go.
const std::vector<pac::FieldTarget> kHeaderFields = {
    {"JRN_COD", "fac", "NRJUR"},      {"DOC_TIP", "fac", "TIP"},        {"DOC_MODEL", "fac", "MODEL"},
    {"DOC_NR", "fac", "NRFAC"},       {"DOC_NRRS", "fac", "NRRS"},      {"DOC_DATA", "fac", "DATAFAC"},
    {"DOC_DSCAD", "fac", "DSCAD"},    {"PART_TIP", "fac", "TIPBENEF"},  {"PART_COD", "fac", "CODBENEF"},
    {"DOC_NRCMD", "fac", "NRCMD"},    {"DOC_MONEDA", "fac", "MONEDA"},  {"DOC_CURSSCH", "fac", "CURS"},
    {"DOC_VAL", "fac", "VALINC"},     {"DOC_VALTVA", "fac", "VALICM"},  {"DOC_VALV", "fac", "DOLINC"}};
// Line fields are checked against the facr fields they fill before the lot walk starts.
const std::vector<pac::FieldTarget> kLineFields = {
    {"GEST", "facr", "GEST"},   {"CODMAT", "facr", "CODMAT"}, {"DESCR", "facr", "DESCR"},
    {"CANT", "facr", "CANT"},   {"PULIV", "facr", "PULIV"},   {"PUVIN", "facr", "PUVIN"},
    {"PUVINV", "facr", "PUDOL"}, {"CENT", "facr", "CENT"},    {"CODPREL", "facr", "CODPREL"}};

// These fields name a document in refusals, and the same list is handed to judged_like_the_forms.
const std::vector<const char*> kNamedBy = {"JRN_COD", "DOC_TIP", "DOC_NR"};
std::string document() { return pac::document_name("Documentul", kNamedBy); }

// The fields the header and line forms upper-case: number "!!!!!!", series
// "!!!" and special-regime number, model, currency, the client's code in
// its kind's picture, location, article and centre "@!".
const std::vector<pac::FieldPicture> kPictures = {
    {"DOC_NR", "@!"},  {"DOC_NRRS", "@!"}, {"DOC_MODEL", "@!"}, {"DOC_MONEDA", "@!"},
    {"PART_COD", pac::kPartnerPicture}, {"GEST", "@!"}, {"CODMAT", "@!"}, {"CENT", "@!"}};

// Any value that is not a number reads as 0, just like fval in the XF_ files.
double num_of(dbf::Table* t, const char* field) {
  const Value v = field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

// Whether a live record has this key in the order.
bool exists(const char* alias, int order, const std::string& key) {
  // Without an open table, the key counts as absent.
  dbf::Table* t = table_of(alias);
  if (!t) return false;
  (void)t->set_order(order);
  if (!t->seek(Value(key), false).ok()) return false;
  std::string k;
  for (; t->found() && !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    // Only the first key.size() characters are compared, so a key matches any longer key it
    // begins. The scan stops at the first key that does not begin with it.
    if (!t->order_key(order, &k).ok() || k.compare(0, key.size(), key) != 0) break;
    // Deleted records are skipped, so only a live record counts as existing.
    if (!t->deleted()) return true;
  }
  return false;
}

// A number the package gives needs none from the numbering.
void take_numbers() {
  // A package number, padded to 6, replaces the number given by the numbering.
  if (!field_text("DOC_NR").empty()) set("FAC_NRFAC", Value(pad(field_text("DOC_NR"), 6)));
  // A number that is still blank at this point means the numbering failed, so the document is
  // refused.
  if (rtrim(docbuf::text("FAC_NRFAC")).empty())
    refuse("Numar doc.iesire vid (ultimul numar nu s-a putut incrementa) !");
  const std::string nrrs = field_text("DOC_NRRS");
  if (!nrrs.empty()) {
    // The 15-wide text is split into the first 3 characters for the series and the remaining 12
    // for the special-regime number. Example: "ABC123" gives "ABC" and "123" padded to 12.
    const std::string whole = pad(nrrs, 15);
    set("FAC_INTRS", Value(whole.substr(0, 3)));
    set("FAC_NRRS", Value(whole.substr(3, 12)));
  }
}

void take_client() {
  if (!field_date("DOC_DATA").empty()) set("FAC_DATAFAC", Value(field_date("DOC_DATA")));
  const xb::Date day = docbuf::date("FAC_DATAFAC");
  set("FAC_DSCAD", Value(pac::due_date(day, "SCADENTA-C")));
  const pac::PackagePartner client = pac::document_partner("Client");
  set("FAC_TIPBENEF", Value(pad(client.kind, 1)));
  set("FAC_CODBENEF", Value(client.code));
  std::string vat = docbuf::text("FAC_OPTVA");
  // The VAT operation is replaced only when FAC_LOPTVA returns true.
  if (FAC_LOPTVA(true, &vat)) set("FAC_OPTVA", Value(pad(vat, 5)));
  if (!field_text("DOC_NRCMD").empty()) set("FAC_NRCMD", Value(pad(field_text("DOC_NRCMD"), 12)));
  set("FAC_MONEDA", Value(pad(field_text("DOC_MONEDA"), 3)));
  set("FAC_CURS", Value::num(field_number("DOC_CURSSCH"), 6));
  set("FAC_VALINC", Value::num(field_number("DOC_VAL"), 2));
  set("FAC_VALICM", Value::num(field_number("DOC_VALTVA"), 2));
  set("FAC_DOLINC", Value::num(field_number("DOC_VALV"), 2));
}

void check_new() {
  const std::string journal = docbuf::text("FAC_NRJUR"), type = docbuf::text("FAC_TIP"), number = docbuf::text("FAC_NRFAC");
  // Each check refuses a duplicate document: type plus number on order 1, journal plus number on
  // order 5 for the two numbered journals, and series plus special number on order 6 when the
  // special number is not blank. A non-empty period refusal is refused last.
  if (exists("fac", 1, type + number)) refuse("Document EXISTENT: " + type + " " + rtrim(number));
  if ((journal == kInvoices || journal == kReturns) && exists("fac", 5, journal + number))
    refuse("Document EXISTENT: " + journal + " " + rtrim(number));
  const std::string series = docbuf::text("FAC_INTRS"), special = docbuf::text("FAC_NRRS");
  if (!rtrim(special).empty() && exists("fac", 6, pad(series, 3) + pad(special, 12)))
    refuse("Numar regim special existent: " + series + " " + rtrim(special));
  if (const std::string no = pac::period_refusal(docbuf::date("FAC_DATAFAC")); !no.empty()) refuse(no);
}

// The lots of the line's article (and location) from validated receipts.
std::vector<WalkLot> scan_lots(const std::string& location, const std::string& article) {
  std::vector<WalkLot> out;
  dbf::Table *lots = table_of("lotm"), *receipts = table_of("tran");
  const bool by_location = !location.empty();
  // With a location, order 2 is keyed by location (4) plus article (15); without one, order 3 is
  // keyed by article alone.
  const std::string key = by_location ? pad(location, 4) + pad(article, 15) : pad(article, 15);
  (void)lots->set_order(by_location ? 2 : 3);
  if (!lots->seek(Value(key), false).ok()) return out;
  for (; lots->found() && !lots->eof(); vd::nl::disk_ok(lots->skip(1))) {
    const std::string k = by_location ? text_of(lots, "GEST") + text_of(lots, "CODMAT") : text_of(lots, "CODMAT");
    // The record's key is built from its fields and compared in full. The walk stops at the first
    // lot of another location or article.
    if (k != key) break;
    if (lots->deleted()) continue;
    const std::string receipt = text_of(lots, "NRTRAN");
    (void)receipts->set_order(1);
    // A lot whose receipt is not found, or whose state does not contain "V", is left out.
    if (!receipts->seek(Value(receipt), false).ok() || !receipts->found() ||
        text_of(receipts, "STARE").find('V') == std::string::npos)
      continue;
    // The record number is stored so that write_line can return to this lot later.
    out.push_back({lots->recno(), receipt, text_of(lots, "GEST"), num_of(lots, "STOCI"), num_of(lots, "IESIRI")});
  }
  return out;
}

struct LinePrices {
  double delivery, sale, currency;
};

// Worked rates use rate 19. In a foreign currency, a currency price of 10 at rate 4.9 gives a sale
// price of 49.00. A sale price alone gives an unrounded currency price. When both delivery and
// sale are zero, both take the book price and the currency price stays 0. A delivery price of 100
// alone gives sale 119.00, and a sale price of 119 alone gives delivery 100.
LinePrices prices(double book, double rate) {
  double delivery = field_number("PULIV"), sale = field_number("PUVIN"), currency = field_number("PUVINV");
  const double curs = docbuf::number("FAC_CURS");
  if (!rtrim(docbuf::text("FAC_MONEDA")).empty() && curs != 0) {
    if (currency != 0) sale = round2(curs * currency);
    else if (sale != 0) currency = sale / curs;
  }
  if (delivery == 0 && sale == 0) delivery = sale = book;
  else if (sale == 0) sale = round2(delivery * (100 + rate) / 100);
  else if (delivery == 0) delivery = sale / (100 + rate) * 100;
  return {delivery, sale, currency};
}

void write_line(const WalkLot& lot, double quantity, const lotm::Article& a, const std::string& description) {
  dbf::Table* lots = table_of("lotm");
  (void)lots->go_to(lot.recno);
  // The line buffer is initialised before any FACR_ value is set.
  FACR_INIT();
  set("FACR_NRTRAN", Value(pad(lot.receipt, 6)));
  set("FACR_GEST", Value(pad(lot.location, 4)));
  set("FACR_CODMAT", Value(pad(field_text("CODMAT"), 15)));
  set("FACR_GRUPA", Value(pad(text_of(lots, "GRUPA"), 6)));
  set("FACR_DESCR", Value(pad(description.empty() ? a.name : description, 60)));
  set("FACR_CANT", Value::num(quantity, 3));
  // The rates a line chosen in the form would carry: validation recomputes
  // the VAT from TVAN, so a line without it would be sold without VAT.
  const facr::Header h = facr::header();
  facr::Line rates;
  std::string vat_type;
  facr::article_rates(rates, facr::document(h), facr::article_of(field_text("CODMAT"), h.date), &vat_type);
  const double rate = rates.icm;
  set("FACR_TVAPOZ", Value(pad(vat_type, 3)));
  set("FACR_TVAN", Value::num(rates.tvan, 2));
  set("FACR_ICM", Value::num(rate, 2));
  set("FACR_ACC", Value::num(rates.acc, 2));
  set("FACR_PUCONT", Value::num(num_of(lots, "PCONT"), 4));
  set("FACR_PUINI", Value::num(num_of(lots, "PINI"), 4));
  // The lot's PCONT is used as the book price when the package gives neither delivery nor sale
  // price.
  const LinePrices p = prices(num_of(lots, "PCONT"), rate);
  set("FACR_PULIV", Value::num(p.delivery, 5));
  set("FACR_PUVIN", Value::num(p.sale, 4));
  set("FACR_PUDOL", Value::num(p.currency, 4));
  if (!field_text("CENT").empty()) set("FACR_CENT", Value(pad(field_text("CENT"), 4)));
  pac::append_record("facr");
  // A failed write is refused with an empty message.
  if (!FACR_WRITE()) refuse("");
  // CODPREL is written straight into the record, and only when facr has that field.
  if (dbf::Table* lines = table_of("facr"); lines && lines->field_index("CODPREL") >= 0)
    (void)lines->put("CODPREL", pac::PAC_READFLD("CODPREL"));
  // Every line is committed as soon as it is written.
  vd::nl::disk_ok(dbf::WorkAreas::of(rt()).commit_all());
}

// The type's initialisation section, then the VAT operations it allows.
void initialise() {
  xb::Runtime& r = rt();
  // The initialisation section runs only when it is registered, and it is called with no
  // arguments.
  if (r.registry().find("FAC_INITIALIZARE")) {
    std::vector<Value> none;
    (void)r.call(std::string_view("FAC_INITIALIZARE"), none);
  }
  const Value* list = r.var("XF_LOPTVA");
  bool on_collection = false;
  // An XF_LOPTVA entry containing "Iz" or "Ix" marks an operation taken on collection.
  if (list && list->deref().is_array())
    for (const Value& c : list->deref().arr())
      if (c.deref().is_string() &&
          (c.deref().str().find("Iz") != std::string::npos || c.deref().str().find("Ix") != std::string::npos))
        on_collection = true;
  // The operation is chosen through FAC_LOPTVA only for the MVF journal, when FAC_FL contains "J"
  // and the list has such an entry. Every other case takes READ_1OPTVA("E").
  if (docbuf::text("FAC_NRJUR") == kInvoices && docbuf::text("FAC_FL").find('J') != std::string::npos && on_collection) {
    std::string code = docbuf::text("FAC_OPTVA");
    if (FAC_LOPTVA(true, &code)) set("FAC_OPTVA", Value(pad(code, 5)));
  } else {
    set("FAC_OPTVA", Value(taxes::READ_1OPTVA("E")));
  }
}

}  // namespace

void judged_like_the_forms(pac::ImportKind& kind) {
  kind.word = "Documentul";
  kind.name_fields = kNamedBy;
  kind.pictures = kPictures;
}

// Clearing the walk stops lots taken in an earlier import from counting in this one.
void begin_import() { walk().clear(); header_check().configure(); }

// The result of FAC_TERMINARE is ignored.
void end_document() { (void)FAC_TERMINARE(); }

void end_import() {
  end_document();
  walk().clear();
  // Turns off the numbering by current command that store_header turned on.
  fac_numbering_by_current_command(false);
}

bool store_header() {
  // Values are checked first, then the journal, then the type. Numbering and FAC_INIT must precede
  // initialise and the numbers, the client data must precede the duplicate checks, and the record
  // is appended and written only after all of these.
  pac::check_values(document(), kHeaderFields);
  const std::string journal = pad(field_text("JRN_COD"), 5);
  if (!VF_TJUR(journal)) refuse("Tip jurnal inexistent: " + journal + " !");
  const std::string type = pad(field_text("DOC_TIP"), 5), model = pad(field_text("DOC_MODEL"), 1);
  if (!SR_TDOC(journal + type + model)) refuse("Tip document INEXISTENT: " + journal + type + model);
  set("FAC_NRJUR", Value(journal));
  set("FAC_TIP", Value(type));
  set("FAC_MODEL", Value(model));
  fac_numbering_by_current_command(true);
  // FAC_INIT failing is reported as a missing document type.
  if (!FAC_INIT()) refuse("Tip document INEXISTENT: " + journal + type + model);
  initialise();
  (void)FAC_LOTMFILT();
  take_numbers();
  take_client();
  check_new();
  pac::append_record("fac");
  if (!FAC_WRITE()) refuse("");
  const bool committed = vd::nl::disk_ok(dbf::WorkAreas::of(rt()).commit_all());
  header_check().remember();
  // The result is whether the commit succeeded. The header fields are remembered in either case.
  return committed;
}

void store_line() {
  if (header_check().changed())
    refuse("Antet diferit in cadrul documentului " + rtrim(docbuf::text("FAC_NRFAC")) + "/" +
           H_DTOC(docbuf::date("FAC_DATAFAC"), "aaaa.ll.zz") + " !");
  pac::check_values(document(), kLineFields);
  const std::string code = field_text("CODMAT");
  const lotm::Article a = lotm::article_of(code);
  if (!a.found) refuse("Articolul " + code + " nu exista in nomenclator !");
  const double quantity = field_number("CANT");
  // A zero quantity writes no line and leaves the walk untouched.
  if (quantity == 0) return;
  const std::string location = field_text("GEST");
  // The key ends in "A" for a positive quantity and "B" for a negative one, so a change of sign
  // starts a new scan.
  const std::string key = pad(location, 4) + pad(code, 15) + (quantity > 0 ? "A" : "B");
  // Only a key different from the previous line's rescans. Consecutive lines of the same key share
  // what the walk has already taken.
  if (!walk().same_key(key)) {
    std::vector<WalkLot> lots = scan_lots(location, code);
    if (lots.empty()) refuse(code + "-" + rtrim(a.name) + " s-a vindut, si nu exista in loturi");
    walk().scan(key, std::move(lots), quantity > 0);
  }
  const std::string description = field_text("DESCR");
  // One package line can become several facr lines, one for each lot the walk takes from.
  for (const Take& t : walk().take(quantity)) write_line(walk().lots()[t.lot], t.quantity, a, description);
}

}  // namespace vd::facx
