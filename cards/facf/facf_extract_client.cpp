// The client side's sources: the invoices of journal "MVF  " in date
// order, their returns, and their collections, read per invoice when a
// criterion narrows the extraction and in one pass over the cash
// documents otherwise.
#include <algorithm>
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

// The journal codes keep their trailing blanks because NRJUR is compared with them exactly.
constexpr const char* kInvoices = "MVF  ";
constexpr const char* kReturns = "MVR  ";

// The card values of the current fac record.
Doc invoice_values(Run& r, dbf::Table* fac, bool* client_found) {
  Doc d;
  d.k.nrcmd = str(fac, "NRCMD");
  d.jur = str(fac, "NRJUR");
  d.k.nr = str(fac, "NRFAC");
  // The client side's invoice type is always a single blank, which is also how add_collections_of
  // finds collections.
  d.k.tipfact = " ";
  d.nrrs = str(fac, "NRRS");
  d.tipdoc = str(fac, "TIP");
  d.date = date(fac, "DATAFAC");
  d.datascad = date(fac, "DSCAD");
  d.dscadtva = date(fac, "DSCADTVA");
  d.k.cont = str(fac, "CONT");
  d.k.moneda = str(fac, "MONEDA");
  d.optva = str(fac, "OPTVA");
  d.codl = str(fac, "CODL");
  d.lei = num(fac, "VALINC");
  d.dol = num(fac, "DOLINC");
  d.vat = num(fac, "VALICM");
  const std::string kind = str(fac, "TIPBENEF"), code = str(fac, "CODBENEF");
  *client_found = trim(code).empty() || r.partner(kind, code, &d);
  // Without a lookup, kind and code are copied raw and the name fields stay default.
  if (trim(code).empty()) d.k.tippart = kind, d.k.partener = code;
  return d;
}

// Currency kind "V" takes only documents with a currency, any other non-blank kind only those
// without one, and a blank kind takes all.
bool currency_fits(const Run& r, const Doc& d) {
  const std::string kind = trim(r.crit.currency_kind);
  const bool foreign = !trim(d.k.moneda).empty();
  return kind.empty() || (kind == "V" ? foreign : !foreign);
}

// The invoice passes the criteria: it names a client and fits the currency
// kind and the prefixes.
bool selected(const Run& r, const Doc& d) {
  return !trim(d.k.partener).empty() && currency_fits(r, d) && r.passes(d, d.jur, d.tipdoc);
}

// VAT on collection ('z' in OPTVA) is followed only at a final invoice level and with no currency
// kind chosen.
bool follows_vat(const Run& r, const Doc& d) {
  return holds(d.optva, 'z') && r.last_f && trim(r.crit.currency_kind).empty();
}

}  // namespace

Cash cash_values(dbf::Table* inc) {
  Cash c;
  c.nrjur = str(inc, "NRJUR");
  c.nrfila = str(inc, "NRFILA");
  c.tipdoc = str(inc, "TIPDOC");
  c.nrdoc = str(inc, "NRDOC");
  c.moneda = str(inc, "MONEDA");
  c.data = date(inc, "DATA");
  c.datadoc = date(inc, "DATADOC");
  c.suma = num(inc, "SUMA");
  c.sumaval = num(inc, "SUMAVAL");
  c.sumarev = num(inc, "SUMAREV");
  c.sumarev2 = num(inc, "SUMAREV2");
  c.sumaprv2 = num(inc, "SUMAPRV2");
  c.tvaip = num(inc, "TVAIP");
  c.sumafac = num(inc, "SUMAFAC");
  return c;
}

namespace {

// A collection is a validated ('V' in STARE) receipt, TIPIP "I", with a blank TIPFACT.
bool collection(dbf::Table* inc) {
  return holds(str(inc, "STARE"), 'V') && str(inc, "TIPIP") == "I" && trim(str(inc, "TIPFACT")).empty();
}

// The returns of an invoice: journal "MVR  ", validated, up to the period
// end; each lands on the card of its own client, account and currency
// under the invoice's number.
void add_returns(Run& r, dbf::Table* fac, const Doc& inv) {
  (void)fac->set_order(4);
  // Returns are gathered in the scan and added to the run only once it has finished.
  std::vector<Doc> found;
  // Order 4 is searched by the invoice number in NRSEC and left set; read_client restores order 2
  // and its record afterwards.
  if (fac->seek(Value(inv.k.nr), false).ok())
    for (; !fac->eof() && str(fac, "NRSEC") == inv.k.nr; vd::nl::disk_ok(fac->skip(1))) {
      if (fac->deleted() || str(fac, "NRJUR") != kReturns || !holds(str(fac, "STARE"), 'V')) continue;
      if (date(fac, "DATAFAC") > r.crit.end) continue;
      bool known = true;
      Doc d = invoice_values(r, fac, &known);
      // A return against a VAT-on-collection invoice is listed as an error but still added.
      if (holds(inv.optva, 'z'))
        r.error("Factura retur: " + d.tipdoc + "/" + d.k.nr + " factura referita este cu TVA la incasare !");
      // Client, account and currency stay the return's own, while the card's invoice fields come
      // from the referred invoice, so it can land on a different client's card under the same
      // number.
      d.k.nr = inv.k.nr;
      d.jur = inv.jur;
      d.k.nrcmd = inv.k.nrcmd;
      d.nrrs = inv.nrrs;
      d.optva = inv.optva;
      d.datascad = inv.datascad;
      d.dscadtva = inv.dscadtva;
      d.follows_vat = inv.follows_vat;
      d.tipdoc = str(fac, "TIP");
      const std::string nrdoc = inv.k.nr + "/" + trim(str(fac, "NRRS"));
      d.nrrs = nrdoc;
      found.push_back(d);
    }
  // Each return's own CODL decides whether its amount counts.
  for (const Doc& d : found) r.add_document(d, d.tipdoc, d.nrrs, !holds(d.codl, 'T'));
}

void add_collections_of(Run& r, dbf::Table* inc, const Doc& inv) {
  (void)inc->set_order(3);
  // Order 3 is searched by number plus a blank invoice type; the scan ends at the first record
  // with another number or type.
  if (!inc->seek(Value(inv.k.nr + " "), false).ok()) return;
  for (; !inc->eof() && str(inc, "NRFAC") == inv.k.nr && str(inc, "TIPFACT") == " "; vd::nl::disk_ok(inc->skip(1)))
    if (!inc->deleted() && collection(inc)) r.add_cash(inv, cash_values(inc));
}

}  // namespace

namespace {

// What a collection finds of its invoice.
enum class Found { kMissing, kNotValidated, kNotPayable, kOk };

// One cache entry per invoice number; kMissing stays when the seek finds no live record.
struct Invoice {
  Found found = Found::kMissing;
  bool selected = false;
  Doc doc;
};

// Misses are cached too, so every collection naming an absent invoice costs one seek. Neither 'V'
// nor 'P' in STARE means not validated; otherwise 'F' or 'T' in CODL means payable.
const Invoice& invoice_of(Run& r, dbf::Table* fac, const std::string& number,
                          std::unordered_map<std::string, Invoice>& cache) {
  auto it = cache.find(number);
  if (it != cache.end()) return it->second;
  Invoice inv;
  (void)fac->set_order(5);
  if (fac->seek(Value(std::string(kInvoices) + number), false).ok() && fac->found() && !fac->eof() &&
      !fac->deleted()) {
    const std::string state = str(fac, "STARE");
    inv.found = !holds(state, 'V') && !holds(state, 'P') ? Found::kNotValidated
                : holds(str(fac, "CODL"), 'F') || holds(str(fac, "CODL"), 'T') ? Found::kOk
                                                                                : Found::kNotPayable;
    bool known = true;
    inv.doc = invoice_values(r, fac, &known);
    inv.selected = selected(r, inv.doc);
    inv.doc.follows_vat = follows_vat(r, inv.doc);
  }
  return cache.emplace(number, std::move(inv)).first->second;
}

// The cash records to read: by date (order 5) up to the period end, or by
// document date when the collections are dated so.
std::vector<uint32_t> cash_order(Run& r, dbf::Table* inc) {
  std::vector<uint32_t> out;
  if (!r.crit.by_doc_date) {
    (void)inc->set_order(5);
    for (vd::nl::disk_ok(inc->go_top()); !inc->eof() && date(inc, "DATA") <= r.crit.end; vd::nl::disk_ok(inc->skip(1)))
      if (!inc->deleted()) out.push_back(inc->recno());
    return out;
  }
  std::vector<std::pair<int32_t, uint32_t>> by_day;
  (void)inc->set_order(0);
  for (vd::nl::disk_ok(inc->go_top()); !inc->eof(); vd::nl::disk_ok(inc->skip(1))) {
    const xb::Date d = date(inc, "DATADOC");
    if (!inc->deleted() && d <= r.crit.end) by_day.push_back({d.jd, inc->recno()});
  }
  std::stable_sort(by_day.begin(), by_day.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& p : by_day) out.push_back(p.second);
  return out;
}

// The single pass over the cash documents, used when no criterion narrows the run; false means Esc
// stopped it.
bool read_collections(Run& r, dbf::Table* fac, dbf::Table* inc) {
  std::unordered_map<std::string, Invoice> cache;
  const bool foreign_only = trim(r.crit.currency_kind) == "V";
  for (uint32_t recno : cash_order(r, inc)) {
    if (r.esc()) return false;
    (void)inc->go_to(recno);
    // Lei collections are skipped before any invoice lookup when only currency documents are
    // wanted.
    if (!collection(inc) || (foreign_only && trim(str(inc, "MONEDA")).empty())) continue;
    const std::string number = str(inc, "NRFAC");
    if (trim(number).empty()) continue;
    const Cash c = cash_values(inc);
    r.progress("Jurnal:" + c.nrjur + " Document:" + c.tipdoc + "/" + c.nrdoc + " Data: " + shown_day(c.data));
    const Invoice& inv = invoice_of(r, fac, number, cache);
    const std::string where = "Fila:" + c.nrjur + "/" + c.nrfila;
    // Collections of a missing, unvalidated or non-payable invoice are each listed and left out; a
    // valid invoice outside the criteria is skipped without a line.
    if (inv.found == Found::kMissing) r.error(where + " factura inexistenta: " + number + ", incasarea nu se include");
    if (inv.found == Found::kNotValidated)
      r.error(where + " factura nevalidata: " + number + ", incasarea nu se include");
    if (inv.found == Found::kNotPayable)
      r.error(where + " factura nu se plateste: " + number + ", incasarea nu se include");
    if (inv.found == Found::kOk && inv.selected) r.add_cash(inv.doc, c);
  }
  return true;
}

// An invoice counts when its journal is "MVF  ", it is validated or 'P', and its CODL holds 'F' or
// 'T'.
bool invoice_taken(dbf::Table* fac) {
  const std::string state = str(fac, "STARE"), codl = str(fac, "CODL");
  return str(fac, "NRJUR") == kInvoices && (holds(state, 'V') || holds(state, 'P')) &&
         (holds(codl, 'F') || holds(codl, 'T'));
}

}  // namespace

bool read_client(Run& r) {
  dbf::Table* fac = table_of("fac");
  dbf::Table* inc = table_of("inc");
  if (!fac) return false;
  // With criteria, collections are read per selected invoice; without, in one pass after all
  // invoices.
  const bool per_invoice = has_criteria(r.crit);
  (void)fac->set_order(2);
  for (vd::nl::disk_ok(fac->go_top()); !fac->eof(); vd::nl::disk_ok(fac->skip(1))) {
    if (r.esc()) return false;
    if (date(fac, "DATAFAC") > r.crit.end) break;
    if (fac->deleted() || !invoice_taken(fac)) continue;
    bool known = true;
    Doc d = invoice_values(r, fac, &known);
    r.progress("Jurnal:" + d.jur + " Document:" + d.tipdoc + "/" + d.k.nr + " Data: " + shown_day(d.date));
    // An unknown client is only reported; the invoice still goes on, under its raw code, if it
    // passes the criteria.
    if (!known)
      r.error("Fac:" + d.jur + "/" + d.k.nr + " client inexistent: " + d.k.tippart + "-" + d.k.partener +
              ", se include");
    if (!selected(r, d)) continue;
    d.follows_vat = follows_vat(r, d);
    r.add_document(d, d.tipdoc, d.nrrs, !holds(d.codl, 'T'));
    // add_returns moves fac to order 4 and other records, so the order and record are restored
    // before skipping.
    const uint32_t here = fac->recno();
    add_returns(r, fac, d);
    if (per_invoice && inc) add_collections_of(r, inc, d);
    (void)fac->set_order(2);
    (void)fac->go_to(here);
  }
  if (!per_invoice && inc) return read_collections(r, fac, inc);
  return true;
}

}  // namespace vd::facf::detail
