// One receipt of an import: its header checked and stored, then each lot.
#include <cmath>

#include "documents/accounts/account.h"
#include "documents/family/buffer_vars.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm.h"
#include "receipts/lotm/lotm_form.h"
#include "receipts/tran/tran.h"
#include "receipts/tranx/tranx.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/rates/legal.h"

namespace vd::tranx {

namespace {

using docbuf::pad;
using docbuf::set;
using pac::field_date;
using pac::field_text;
using pac::refuse;
using nl::rt;
using nl::table_of;
using nl::text_of;
using xb::Value;
using xb::text::rtrim;

// Rounds to cents with std::round, so halves go away from zero. For example, 84.0336 gives 84.03.
double round2(double v) { return std::round(v * 100) / 100; }

// One check shared by the whole import. begin_import configures it, store_header remembers the
// header after storing it, and store_line refuses any line whose header fields differ from that
// remembered header.
pac::HeaderCheck& header_check() {
  static pac::HeaderCheck check({"JRN_COD", "JRN_NR", "JRNDATA", "DOC_TIP", "DOC_NR", "DOC_MODEL", "DOC_DATA",
                                 "DOC_DSCAD", "PART_TIP", "PART_COD", "DOC_NRCMD", "DOC_VAL", "DOC_VALTVA"});
  return check;
}

// The fields of a receipt and of its lots and where their values go.
const std::vector<pac::FieldTarget> kHeaderFields = {
    {"JRN_COD", "tran", "NRJUR"},     {"JRN_NR", "tran", "NRTRAN"},    {"JRNDATA", "tran", "DATAINT"},
    {"DOC_TIP", "tran", "TIPDCM"},    {"DOC_MODEL", "tran", "MODEL"},  {"DOC_NR", "tran", "NRDOC"},
    {"DOC_DATA", "tran", "DATADOC"},  {"DOC_DSCAD", "tran", "FDSCAD"}, {"PART_TIP", "tran", "TIPFURN"},
    {"PART_COD", "tran", "FURNIZOR"}, {"DOC_NRCMD", "tran", "NRCMD"},  {"DOC_VAL", "tran", "VAL"},
    {"DOC_VALTVA", "tran", "TVA"}};
// Checked for each lot by check_values before anything is stored.
const std::vector<pac::FieldTarget> kLineFields = {
    {"GEST", "lotm", "GEST"},   {"CODMAT", "lotm", "CODMAT"}, {"CANT", "lotm", "STOCI"},
    {"PUACH", "lotm", "PACH"}, {"PULIV", "lotm", "PLIV"},     {"PUVIN", "lotm", "PVIN"}};

// Refusals name the receipt by these three fields.
const std::vector<const char*> kNamedBy = {"JRN_COD", "JRN_NR", "DOC_NR"};
std::string document() { return pac::document_name("Receptia", kNamedBy); }

// The fields the receipt's and the lot's forms upper-case: the receipt's
// number, order number, location and article "@!", the model, the
// supplier's kind and the document's letter (the first of DOC_NR) "!", the
// supplier's code in its kind's picture.
const std::vector<pac::FieldPicture> kPictures = {
    {"JRN_NR", "@!"},   {"DOC_NRCMD", "@!"}, {"GEST", "@!"},     {"CODMAT", "@!"},
    {"DOC_MODEL", "!"}, {"PART_TIP", "!"},   {"DOC_NR", "!"},    {"PART_COD", pac::kPartnerPicture}};

// The limit is a prefix of the journal code: journal "AB123" passes limit "AB". A document outside
// the limit returns an empty journal, so store_header returns false without checking or refusing
// anything.
std::string journal_of_package(const std::string& limit) {
  const std::string journal = pad(field_text("JRN_COD"), 5);
  if (!limit.empty() && journal.compare(0, limit.size(), limit) != 0) return "";
  pac::check_values(document(), kHeaderFields);
  if (!VF_TJUR(journal)) refuse("Tip jurnal inexistent: " + journal + " !");
  if (!TJUR_UNIVEL(journal)) refuse(journal + " nu este de ultimul nivel !");
  return journal;
}

// A number the package gives needs none from the journal.
void take_number() {
  // A number given in the package is padded to 6 and replaces the one prepared for the journal.
  // Either way, a blank number or one already in use is refused.
  if (!field_text("JRN_NR").empty()) set("TRAN_NRTRAN", Value(pad(field_text("JRN_NR"), 6)));
  if (rtrim(docbuf::text("TRAN_NRTRAN")).empty())
    refuse("Numar receptie vid (ultimul numar nu s-a putut incrementa) !");
  if (tran_number_taken(docbuf::text("TRAN_NRTRAN")))
    refuse("Receptie existenta: " + rtrim(docbuf::text("TRAN_NRTRAN")) + " !");
}

void take_dates() {
  // The receipt date is read after the package's journal date is applied, and the due date is
  // derived from it. The due date is always recomputed from the legal term, whatever DOC_DSCAD
  // says.
  if (!field_date("JRNDATA").empty()) set("TRAN_DATAINT", Value(field_date("JRNDATA")));
  const xb::Date day = docbuf::date("TRAN_DATAINT");
  const std::string document = field_text("DOC_NR");
  // DOC_NR carries the document's letter first. For example, "F1234" gives letter "F" and number
  // "1234", padded to 19.
  if (!document.empty()) {
    set("TRAN_FDOC", Value(document.substr(0, 1)));
    set("TRAN_NRDOC", Value(pad(document.substr(1), 19)));
  }
  if (!field_date("DOC_DATA").empty()) set("TRAN_DATADOC", Value(field_date("DOC_DATA")));
  set("TRAN_FDSCAD", Value(pac::due_date(day, "SCADENTA-F")));
}

void take_supplier() {
  // After the supplier is set, TRAN_LOPTVA may recompute the VAT option for it. The option is
  // stored, padded to 5, only when TRAN_LOPTVA returns true.
  const pac::PackagePartner supplier = pac::document_partner("Furnizor");
  set("TRAN_TIPFURN", Value(pad(supplier.kind, 1)));
  set("TRAN_FURNIZOR", Value(supplier.code));
  std::string vat = docbuf::text("TRAN_OPTVA");
  if (TRAN_LOPTVA(true, &vat)) set("TRAN_OPTVA", Value(pad(vat, 5)));
}

void take_amounts() {
  // Each amount or order number replaces the buffer's value only when the package gives it.
  if (!field_text("DOC_NRCMD").empty()) set("TRAN_NRCMD", Value(pad(field_text("DOC_NRCMD"), 12)));
  if (auto v = pac::given_number("DOC_VAL")) set("TRAN_VAL", Value::num(*v, 2));
  if (auto v = pac::given_number("DOC_VALTVA")) set("TRAN_TVA", Value::num(*v, 2));
}

// The lot's three prices completed from those given (Algorithms).
struct Prices {
  // Completed together by completed(), all in the same price units.
  double purchase, delivery, sale;
};
// Missing prices are derived from the given ones with the VAT rate. Purchase and delivery fill in
// for each other. With both missing, they come from the sale price without VAT: sale 119 at 19%
// gives 100 for both. A missing sale price is the delivery price with VAT: delivery 50 at 19%
// gives 59.5. If all three are zero, all stay zero.
Prices completed(double purchase, double delivery, double sale, double rate) {
  if (purchase == 0 && delivery == 0 && sale == 0) return {0, 0, 0};
  if (purchase != 0 && delivery == 0) delivery = purchase;
  else if (delivery != 0 && purchase == 0) purchase = delivery;
  else if (purchase == 0 && delivery == 0) purchase = delivery = round2(sale * 100 / (100 + rate));
  if (sale == 0) sale = round2(delivery * (100 + rate) / 100);
  return {purchase, delivery, sale};
}

// The group is stored even when the cnts table is not open. In that case TIPGEST and the account
// are left as LOTM_INIT set them. Otherwise the stock account is the first of the location and
// group's accounts, and a missing account is refused unless the lot's TIP is "S".
void lot_account(const std::string& gest, const std::string& group) {
  set("LOTM_GRUPA", Value(pad(group, 6)));
  if (!table_of("cnts")) return;
  StockAccounts sa;
  const bool found = CNTS_GETCONT(gest, group, sa);
  const std::string account = found ? sa.accounts[0] : "";
  if (rtrim(account).empty() && rtrim(docbuf::text("LOTM_TIP")) != "S")
    refuse("Gest:" + pad(gest, 4) + " grupa:" + pad(group, 6) + " - Cont de stoc INEXISTENT !");
  set("LOTM_TIPGEST", Value(pad(found ? sa.type : "", 2)));
  set("LOTM_CONT", Value(pad(account, 11)));
}

// The refusal names the receipt by journal, number and receipt date, adding the supplier's
// document and its date when there is one.
void header_refusal() {
  std::string what = "Antet diferit in cadrul documentului " + rtrim(docbuf::text("TRAN_NRJUR")) + " " +
                     rtrim(docbuf::text("TRAN_NRTRAN")) + "/" + H_DTOC(docbuf::date("TRAN_DATAINT"), "aaaa.ll.zz");
  const std::string document = rtrim(docbuf::text("TRAN_FDOC") + docbuf::text("TRAN_NRDOC"));
  if (!document.empty()) what += " " + document + "/" + H_DTOC(docbuf::date("TRAN_DATADOC"), "aaaa.ll.zz");
  refuse(what + " " + " !");
}

}  // namespace

// Gives the package layer the word and fields used to name a receipt, and the pictures that
// upper-case its fields.
void judged_like_the_forms(pac::ImportKind& kind) {
  kind.word = "Receptia";
  kind.name_fields = kNamedBy;
  kind.pictures = kPictures;
}

// Must run before the first store_header, so the header check starts fresh for the import.
void begin_import() { header_check().configure(); }

// The steps run in order. The journal is checked, tran_init_for prepares the buffer for the type,
// and then the number, dates, supplier and amounts are taken. The receipt date is checked against
// the open period, and the number is checked again just before the record is appended, written and
// committed. The header is remembered only after the write succeeds, and the result is whether the
// commit succeeded.
bool store_header(const std::string& limit) {
  const std::string journal = journal_of_package(limit);
  if (journal.empty()) return false;
  const std::string type = pad(field_text("DOC_TIP"), 5), model = pad(field_text("DOC_MODEL"), 1);
  if (!tran_init_for(journal, type, model)) refuse("Tip document INEXISTENT: " + journal + type + model);
  take_number();
  take_dates();
  take_supplier();
  take_amounts();
  if (const std::string no = pac::period_refusal(docbuf::date("TRAN_DATAINT")); !no.empty()) refuse(no);
  if (tran_number_taken(docbuf::text("TRAN_NRTRAN")))
    refuse("Receptie existenta: " + rtrim(docbuf::text("TRAN_NRTRAN")) + " !");
  pac::append_record("tran");
  if (!TRAN_WRITE()) refuse("");
  const bool committed = vd::nl::disk_ok(dbf::WorkAreas::of(rt()).commit_all());
  header_check().remember();
  return committed;
}

void store_line() {
  // A line whose header fields differ from the stored header belongs to another receipt and is
  // refused.
  if (header_check().changed()) header_refusal();
  pac::check_values(document(), kLineFields);
  const std::string code = field_text("CODMAT");
  const lotm::Article a = lotm::article_of(code);
  if (!a.found) refuse("Articolul " + code + " nu exista in nomenclator !");
  // LOTM_INIT resets the lot buffer. When the package gives no location, the one it leaves in
  // LOTM_GEST is used.
  LOTM_INIT();
  const std::string gest = field_text("GEST").empty() ? rtrim(docbuf::text("LOTM_GEST")) : field_text("GEST");
  set("LOTM_GEST", Value(pad(gest, 4)));
  set("LOTM_CODMAT", Value(pad(code, 15)));
  // A second line of the article in the same location would be a second
  // lot under the one key.
  if (lotm::lot_exists(docbuf::text("TRAN_NRTRAN") + pad(code, 15) + pad(gest, 4)))
    refuse(document() + ", articolul " + code + ", gestiunea " + gest + ": Lot EXISTENT !");
  lot_account(gest, a.group);
  // This must follow lot_account, because the rate depends on the LOTM_TIPGEST that lot_account
  // sets.
  const double rate = lotm::lot_vat_rate(a, docbuf::text("LOTM_TIPGEST"), docbuf::date("TRAN_DATAINT"));
  set("LOTM_TVA", Value::num(rate, 2));
  set("LOTM_UM", Value(pad(a.unit, 3)));
  set("LOTM_STOCI", Value::num(pac::given_number("CANT").value_or(0), 3));
  // The completed purchase price also becomes the accounting price PCONT.
  const Prices p = completed(pac::given_number("PUACH").value_or(0), pac::given_number("PULIV").value_or(0),
                             pac::given_number("PUVIN").value_or(0), rate);
  set("LOTM_PACH", Value::num(p.purchase, 4));
  set("LOTM_PLIV", Value::num(p.delivery, 4));
  set("LOTM_PVIN", Value::num(p.sale, 4));
  set("LOTM_PCONT", Value::num(p.purchase, 4));
  // The recording price is the purchase price; own production and
  // services start their initial price from the delivery price, bought
  // goods from the recording price, as the lot form builds them.
  const char origin = lotm::origin_of(docbuf::text("LOTM_TIP"));
  set("LOTM_PINR", Value::num(p.purchase, 4));
  set("LOTM_PINI", Value::num(origin == 'P' || origin == 'S' ? p.delivery : p.purchase, 4));
  // Each lot is appended, written and committed on its own. A failed write is refused with an
  // empty message.
  pac::append_record("lotm");
  if (!LOTM_WRITE()) refuse("");
  vd::nl::disk_ok(dbf::WorkAreas::of(rt()).commit_all());
}

}  // namespace vd::tranx
