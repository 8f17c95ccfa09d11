// The supplier side's sources: each validated receipt read in reception
// order three times, once per kind of amount owed (the supplier "F",
// customs "V", expenses "C"), and the payments of each kind.
#include <optional>

#include "cards/facf/facf_extract_internal.h"
#include "framework/data/disk_status.h"
#include "platform/xbase/text.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::facf::detail {

namespace {

using namespace ref::detail;
using xb::Value;
using xb::text::trim;

// The fields of each kind of amount owed.
struct KindFields {
  char kind;
  const char *value, *partner, *number, *date, *due, *account;
};
// The order here is the order in which read_receipt takes the kinds of each receipt, so a
// receipt's supplier rows are added before its customs rows, and its customs rows before its
// expense rows.
constexpr KindFields kKinds[] = {
    {'F', "VAL", "FURNIZOR", "NRDOC", "DATADOC", "FDSCAD", "CONT"},
    {'V', "VALVAMA", "FURVAMA", "NRVAMA", "DATAVAMA", "VDSCAD", "CONTVAMA"},
    {'C', "VALCHEL", "FURCHEL", "NRCHEL", "DATACHEL", "CDSCAD", "CONTCHEL"},
};

// Linear search over kKinds. Any letter other than F, V or C gives nullptr, which the payment
// readers use to skip a payment or refuse its receipt.
const KindFields* kind_fields(char kind) {
  for (const KindFields& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The card values of one kind of the current receipt; nullopt when the
// kind does not apply (no partner, or the currency kind excludes it).
std::optional<Doc> receipt_values(Run& r, dbf::Table* tran, const KindFields& k, bool* found) {
  *found = true;
  const std::string code = str(tran, k.partner);
  // A blank partner means the receipt owes nothing of this kind; found stays true, so no error
  // line follows.
  if (trim(code).empty()) return std::nullopt;
  const std::string currency_kind = trim(r.crit.currency_kind);
  const bool foreign = !trim(str(tran, "MONEDA")).empty();
  // With currency kind "V" only the supplier kind is kept, since customs and expenses carry no
  // currency (their moneda is set to three blanks below).
  if (k.kind != 'F' && currency_kind == "V") return std::nullopt;
  // For example, currency kind "L" with MONEDA "EUR" drops the receipt, and "V" with a blank
  // MONEDA drops it too. A blank currency kind keeps both.
  if (k.kind == 'F' && ((currency_kind == "L" && foreign) || (currency_kind == "V" && !foreign))) return std::nullopt;
  Doc d;
  d.k.nrcmd = str(tran, "NRCMD");
  d.jur = str(tran, "NRJUR");
  d.k.nr = str(tran, "NRTRAN");
  d.k.tipfact = std::string(1, k.kind);
  d.nrrs = str(tran, k.number);
  d.tipdoc = str(tran, "TIPDCM");
  d.date = date(tran, "DATAINT");
  d.docdate = date(tran, k.date);
  d.datascad = date(tran, k.due);
  d.k.cont = str(tran, k.account);
  d.optva = str(tran, "OPTVA");
  d.codl = str(tran, "CODL");
  d.lei = num(tran, k.value);
  if (k.kind == 'F') {
    d.k.moneda = str(tran, "MONEDA");
    d.dol = num(tran, "VALDOL");
    // The VAT owed is TVA minus TVANED. Only the supplier kind carries currency and VAT.
    d.vat = num(tran, "TVA") - num(tran, "TVANED");
  } else {
    d.k.moneda = std::string(3, ' ');
  }
  // The partner kind is TIPFURN for the supplier. Customs and expense partners are always looked
  // up as "F".
  const std::string kind = k.kind == 'F' ? str(tran, "TIPFURN") : "F";
  *found = r.partner(kind, code, &d);
  d.follows_vat = k.kind == 'F' && holds(d.optva, 'z') && r.last_f && currency_kind.empty();
  return d;
}

// A blank supplier kind wants every kind; otherwise only its first letter is wanted.
bool kind_wanted(const Run& r, char kind) {
  const std::string k = trim(r.crit.supplier_kind);
  return k.empty() || k[0] == kind;
}

// A payment is a validated record (STARE holds 'V') whose TIPIP is "P".
bool payment(dbf::Table* inc) { return holds(str(inc, "STARE"), 'V') && str(inc, "TIPIP") == "P"; }

void add_payments_of(Run& r, dbf::Table* inc, const Doc& d) {
  (void)inc->set_order(3);
  // The receipt number plus the kind letter, compared with NRFAC plus TIPFACT of each record. The
  // walk stops at the first record that differs.
  const std::string key = d.k.nr + d.k.tipfact;
  if (!inc->seek(Value(key), false).ok()) return;
  for (; !inc->eof() && str(inc, "NRFAC") + str(inc, "TIPFACT") == key; vd::nl::disk_ok(inc->skip(1)))
    if (!inc->deleted() && payment(inc)) r.add_cash(d, cash_values(inc));
}

// Writes an error line, and the reading goes on, when a receipt with VAT on payment (OPTVA holding
// 'z') also has customs or expense partners with VAT.
void warn_vat_on_payment(Run& r, dbf::Table* tran) {
  if (!holds(str(tran, "OPTVA"), 'z')) return;
  const bool others = !trim(str(tran, "FURVAMA")).empty() || !trim(str(tran, "FURCHEL")).empty();
  const bool vat = num(tran, "TVAVAMA") != 0 || num(tran, "TVACHEL") != 0;
  if (others && vat) r.error("Receptia: " + str(tran, "NRTRAN") + " cu TVA la plata si cu Vama/Cheltuieli !");
}

void read_receipt(Run& r, dbf::Table* tran, dbf::Table* inc, bool per_receipt) {
  warn_vat_on_payment(r, tran);
  for (const KindFields& k : kKinds) {
    if (!kind_wanted(r, k.kind)) continue;
    bool found = true;
    const std::optional<Doc> d = receipt_values(r, tran, k, &found);
    if (!d) continue;
    // An unknown partner is flagged in the error list, but the document is still included.
    if (!found)
      r.error("Rec:" + d->jur + "/" + d->k.nr + " furnizor inexistent: " + d->k.tippart + "-" + d->k.partener +
              ", se include");
    if (!r.passes(*d, d->jur, d->tipdoc)) continue;
    // Currency is counted for every kind except a supplier row whose CODL holds 'T'.
    r.add_document(*d, d->tipdoc, d->nrrs, k.kind != 'F' || !holds(d->codl, 'T'));
    // Here payments are fetched receipt by receipt; without criteria, read_payments walks all
    // payments once instead.
    if (per_receipt && inc) add_payments_of(r, inc, *d);
  }
}

// What a payment finds of its receipt's kind.
struct Receipt {
  // The refusal text, which is empty when the receipt is payable.
  std::string refusal;  // "" when payable
  std::optional<Doc> doc;
};

// Each receipt number and kind is looked up once. The returned reference stays valid while the
// cache grows, since unordered_map does not move its elements on rehash.
const Receipt& receipt_of(Run& r, dbf::Table* tran, const std::string& number, char kind,
                          std::unordered_map<std::string, Receipt>& cache) {
  const std::string id = number + kind;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  Receipt out;
  (void)tran->set_order(1);
  const KindFields* k = kind_fields(kind);
  if (!k || !tran->seek(Value(number), false).ok() || !tran->found() || tran->eof() || tran->deleted()) {
    out.refusal = " receptie inexistenta: ";
  } else if (!holds(str(tran, "STARE"), 'V')) {
    out.refusal = " receptie nevalidata: ";
  } else {
    const std::string codl = str(tran, "CODL");
    // Payable means CODL holds 'F' or 'T' and the kind has a partner.
    const bool payable = (holds(codl, 'F') || holds(codl, 'T')) && !trim(str(tran, k->partner)).empty();
    if (!payable) out.refusal = " receptia nu se plateste: ";
    bool found = true;
    if (payable) out.doc = receipt_values(r, tran, *k, &found);
    // A receipt that fails the criteria keeps an empty refusal but has no document, so its
    // payments are skipped without an error line.
    if (out.doc && !r.passes(*out.doc, out.doc->jur, out.doc->tipdoc)) out.doc.reset();
  }
  return cache.emplace(id, std::move(out)).first->second;
}

// The walk stops at the first payment dated after the end, so it depends on order 5 taking the
// records by date.
bool read_payments(Run& r, dbf::Table* tran, dbf::Table* inc) {
  std::unordered_map<std::string, Receipt> cache;
  // With currency kind "V", lei payments are skipped.
  const bool foreign_only = trim(r.crit.currency_kind) == "V";
  (void)inc->set_order(5);
  for (vd::nl::disk_ok(inc->go_top()); !inc->eof() && date(inc, "DATA") <= r.crit.end; vd::nl::disk_ok(inc->skip(1))) {
    if (r.esc()) return false;
    if (inc->deleted() || !payment(inc) || (foreign_only && trim(str(inc, "MONEDA")).empty())) continue;
    const std::string number = str(inc, "NRFAC"), kind = str(inc, "TIPFACT");
    // Skips payments with a blank number, an unknown kind or an unwanted kind.
    if (trim(number).empty() || kind.empty() || !kind_fields(kind[0]) || !kind_wanted(r, kind[0])) continue;
    const Cash c = cash_values(inc);
    r.progress("Jurnal:" + c.nrjur + " Document:" + c.tipdoc + "/" + c.nrdoc + " Data: " + shown_day(c.data));
    const Receipt& rec = receipt_of(r, tran, number, kind[0], cache);
    if (!rec.refusal.empty())
      r.error("Fila:" + c.nrjur + "/" + c.nrfila + rec.refusal + number + ", plata nu se include");
    else if (rec.doc)
      r.add_cash(*rec.doc, c);
  }
  return true;
}

}  // namespace

// Returns false without a receipt table or when Esc is pressed. Without a payment table, only the
// receipts are read.
bool read_supplier(Run& r) {
  dbf::Table* tran = table_of("tran");
  dbf::Table* inc = table_of("inc");
  if (!tran) return false;
  const bool per_receipt = has_criteria(r.crit);
  (void)tran->set_order(2);
  // Order 2 takes the receipts in reception order, so the loop breaks at the first one received
  // after the end.
  for (vd::nl::disk_ok(tran->go_top()); !tran->eof(); vd::nl::disk_ok(tran->skip(1))) {
    if (r.esc()) return false;
    if (date(tran, "DATAINT") > r.crit.end) break;
    const std::string codl = str(tran, "CODL");
    // Only undeleted, validated receipts whose CODL holds 'F' or 'T' are read.
    if (tran->deleted() || !holds(str(tran, "STARE"), 'V') || !(holds(codl, 'F') || holds(codl, 'T'))) continue;
    r.progress("Jurnal:" + str(tran, "NRJUR") + " Document:" + str(tran, "TIPDCM") + "/" + str(tran, "NRTRAN") +
               " Data: " + shown_day(date(tran, "DATAINT")));
    // Restoring order 2 and this record afterwards keeps the walk in place, whatever reading the
    // receipt did to the table.
    const uint32_t here = tran->recno();
    read_receipt(r, tran, inc, per_receipt);
    (void)tran->set_order(2);
    (void)tran->go_to(here);
  }
  if (!per_receipt && inc) return read_payments(r, tran, inc);
  return true;
}

}  // namespace vd::facf::detail
