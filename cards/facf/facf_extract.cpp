// The extraction's frame: the log entry, the error list, Esc, and how an
// invoice or a collection lands on its card (the opening row or a period
// row).
#include <filesystem>

#include "cards/facf/facf_extract_internal.h"
#include "cards/facf/facf_schema.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "output/view/editor.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/format.h"
#include "reference/partners/part.h"
#include "reference/rates/csch.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::facf {

namespace detail {

using namespace ref::detail;
using xb::Value;

// Reads the field as text through the shared field helper.
std::string str(dbf::Table* t, const char* f) { return text_of(t, f); }
// A field that does not hold a number reads as 0, so it adds nothing to any sum built from it.
double num(dbf::Table* t, const char* f) {
  const Value v = field_of(t, f);
  return v.is_number() ? v.n() : 0;
}
// A field that does not hold a date gives an empty Date.
xb::Date date(dbf::Table* t, const char* f) {
  const Value v = field_of(t, f);
  return v.is_date() ? v.date() : xb::Date{};
}
bool holds(const std::string& s, char c) { return s.find(c) != std::string::npos; }
// The dtos text (year, month, day digits) sorts in date order, so the card sort keys can compare
// it as a string.
std::string card_day(xb::Date d) { return d.dtos(); }
// Rearranges the YYYYMMDD text of dtos into DD/MM/YYYY for progress lines; an empty date gives the
// dtos text unchanged.
std::string shown_day(xb::Date d) {
  const std::string s = d.dtos();
  return d.empty() ? s : s.substr(6, 2) + "/" + s.substr(4, 2) + "/" + s.substr(0, 4);
}

namespace {

// The side's named function is consulted only if it is registered; otherwise, or when it gives
// anything but "2" after trimming, the run uses the first method.
bool method_two(Side s) {
  const char* fn = s == Side::kClient ? "XF_REEVTIP" : "XR_REEVTIP";
  if (!registered(fn)) return false;
  const Value v = call_named(fn, {}).deref();
  return v.is_string() && xb::text::trim(v.str()) == "2";
}

}  // namespace

Run::Run(Side s, const Criteria& c, const ExtractOptions& o) : side(s), crit(c), opt(o) {
  // The level letters drive both which key fields an opening row carries and how the heading is
  // built.
  letters = level_letters(c.levels);
  // Currency columns are filled when a level is the currency ('B') or the criteria ask for
  // currency documents only ("V").
  use_currency = holds(letters, 'B') || xb::text::trim(c.currency_kind) == "V";
  // last_f is true only when the final level is the invoice level 'F'; it gates the
  // VAT-on-collection tracking and the VAT check.
  last_f = !letters.empty() && letters.back() == 'F';
  second_method = method_two(s);
  // The list is reopened on every run, so it holds only this run's lines under its heading.
  list_ = xb::rights::new_stream(error_list_path(s));
  list_ << "\r\nLISTA DE ERORI:\r\n\r\n";
}

Run::~Run() = default;

// Each line is flushed at once so the file is complete even if the run stops; a false flag writes
// the line without setting errors, and once set, errors stays set.
void Run::error(const std::string& line, bool flag) {
  list_ << line << "\r\n";
  list_.flush();
  errors = errors || flag;
}

// Once stop has answered true every later call answers true, so nested loops unwind without asking
// again.
bool Run::esc() {
  if (stopped) return true;
  // The stop callback is asked only on the first call and on every kEscEvery-th after it.
  if (++seen % kEscEvery != 1) return false;
  stopped = opt.stop ? opt.stop() : false;
  return stopped;
}

// Shares esc's counter, so a progress line appears only on the calls where esc just asked about
// stopping; this relies on esc running first in the same step.
void Run::progress(const std::string& text) {
  if (opt.progress && seen % kEscEvery == 1) opt.progress(text);
}

// Lookups are cached by "kind-code", misses included as a null entry, so each partner is looked up
// once per run.
bool Run::partner(const std::string& kind, const std::string& code, Doc* d) {
  const std::string id = kind + "-" + code;
  auto it = partners_.find(id);
  if (it == partners_.end()) {
    Partner p;
    std::unique_ptr<Doc> found;
    if (VF_PART(id, &p, PartnerWidths{11, 0})) {
      found = std::make_unique<Doc>();
      found->k.denumire = padr(p.name, 30);
      found->localitate = padr(p.locality, 20);
      // The first character of the partner type is dropped; the remainder is what the firm-type
      // criterion searches.
      found->firm_types = p.type.size() > 1 ? p.type.substr(1) : "";
    }
    it = partners_.emplace(id, std::move(found)).first;
  }
  // Kind and padded code are set even when the partner is unknown, so the document still lands on
  // a card under its code.
  d->k.tippart = kind;
  d->k.partener = padr(code, 7);
  if (!it->second) {
    d->k.denumire = std::string(30, ' ');
    d->localitate = std::string(20, ' ');
    d->firm_types.clear();
    return false;
  }
  d->k.denumire = it->second->k.denumire;
  d->localitate = it->second->localitate;
  d->firm_types = it->second->firm_types;
  return true;
}

// The journal, document type, account and partner code criteria match as trimmed prefixes, and an
// empty criterion matches all; the partner kind must match exactly; the firm type matches anywhere
// in the partner's firm types.
bool Run::passes(const Doc& d, const std::string& journal, const std::string& type) const {
  using xb::text::trim;
  auto prefix = [](const std::string& value, const std::string& crit) {
    const std::string c = trim(crit);
    return c.empty() || value.compare(0, c.size(), c) == 0;
  };
  if (!prefix(journal, crit.journal) || !prefix(type, crit.doc_type) || !prefix(d.k.cont, crit.account) ||
      !prefix(d.k.partener, crit.partner_code))
    return false;
  const std::string kind = trim(crit.partner_kind);
  if (!kind.empty() && d.k.tippart != kind) return false;
  const std::string firm = trim(crit.firm_type);
  return firm.empty() || d.firm_types.find(firm) != std::string::npos;
}

namespace {

void partner_fields(Row& r, const Doc& d) {
  r.tippart = d.k.tippart;
  r.partener = d.k.partener;
  r.denumire = d.k.denumire;
  r.localitate = d.localitate;
}

void invoice_fields(Row& r, const Doc& d) {
  r.jur = d.jur;
  r.nr = d.k.nr;
  r.tipfact = d.k.tipfact;
  r.optva = d.optva;
  r.datascad = d.datascad;
  r.dscadtva = d.dscadtva;
}

}  // namespace

// Creates at most one opening row per card key, dated the day before the period start so it sorts
// first. The returned reference points into rows and holds only until the next row is pushed.
Row& Run::opening(const Doc& d) {
  const std::string key = card_key(d.k, crit.levels);
  auto it = openings.find(key);
  if (it != openings.end()) return rows[it->second];
  Row r;
  r.tipinr = "B3+";
  r.key = key;
  r.data = r.datadoc = xb::Date{crit.start.jd - 1};
  r.sort_day = card_day(r.data);
  r.tipdoc = "SOLDP";
  const bool invoice = holds(letters, 'F');
  // An opening carries only the key fields its levels use; the invoice level 'F' needs partner,
  // account, order and invoice fields together.
  if (holds(letters, 'D') || holds(letters, 'E') || invoice) partner_fields(r, d);
  if (holds(letters, 'A') || invoice) r.cont = d.k.cont;
  if (holds(letters, 'C') || invoice) r.nrcmd = d.k.nrcmd;
  if (invoice) {
    invoice_fields(r, d);
    r.nrdoc = d.nrrs;
  }
  if (use_currency) r.moneda = d.k.moneda;
  openings.emplace(key, rows.size());
  rows.push_back(std::move(r));
  return rows.back();
}

// Unlike the opening, a period row carries every key field whatever the levels.
Row Run::period_row(const Doc& d, const char* tipinr) const {
  Row r;
  r.tipinr = tipinr;
  r.key = card_key(d.k, crit.levels);
  r.nrcmd = d.k.nrcmd;
  invoice_fields(r, d);
  partner_fields(r, d);
  r.cont = d.k.cont;
  if (use_currency) r.moneda = d.k.moneda;
  return r;
}

// Documents dated before the start fold into the opening. count_currency false, which callers pass
// when CODL holds 'T', keeps the amount out of valfac and dolfac but still adds the VAT.
void Run::add_document(const Doc& d, const std::string& tipdoc, const std::string& nrdoc, bool count_currency) {
  if (d.date < crit.start) {
    Row& o = opening(d);
    if (count_currency && use_currency) o.dolfac += d.dol;
    if (count_currency) o.valfac += d.lei;
    if (d.follows_vat) o.valtva += d.vat;
    return;
  }
  (void)opening(d);
  Row r = period_row(d, "C1+");
  r.data = d.date;
  r.datadoc = d.docdate.empty() ? d.date : d.docdate;
  r.sort_day = card_day(d.date);
  r.tipdoc = tipdoc;
  r.nrdoc = nrdoc;
  r.valfac = d.lei;
  r.valtva = d.follows_vat ? d.vat : 0;
  if (use_currency) {
    r.dolfac = d.dol;
    r.curs = CSCH_CALCUL(r.dolfac, r.valfac);
  }
  rows.push_back(std::move(r));
}

// Collections of a journal beginning "MIR" under the second revaluation
// method, and provisions ("MIO"), carry no exchange difference.
bool Run::keeps_difference(const std::string& journal) const {
  if (journal.rfind("MIO", 0) == 0) return false;
  return !(second_method && journal.rfind("MIR", 0) == 0);
}

// The day compared with the period is the document date or the posting date, as the criteria
// choose; anything after the end is ignored.
void Run::add_cash(const Doc& d, const Cash& c) {
  const xb::Date day = crit.by_doc_date ? c.datadoc : c.data;
  if (day > crit.end) return;
  if (day < crit.start) {
    Row& o = opening(d);
    if (use_currency) o.dolpla += c.sumaval;
    // Before the period the revalued sum joins the billed side and the invoice-currency sum the
    // paid side, and collected VAT lowers the open VAT.
    o.valfac += c.sumarev;
    o.valpla += c.sumafac;
    o.valrev2 += c.sumarev2;
    o.valprv2 += c.sumaprv2;
    if (d.follows_vat) o.valtva -= c.tvaip;
    return;
  }
  (void)opening(d);
  // A collection with a revaluation amount is marked "C1r", any other "C1-".
  Row r = period_row(d, c.sumarev != 0 ? "C1r" : "C1-");
  r.jurip = c.nrjur;
  r.nrfila = c.nrfila;
  r.data = c.data;
  r.datadoc = c.datadoc;
  r.sort_day = card_day(day);
  r.tipdoc = c.tipdoc;
  r.nrdoc = c.nrdoc;
  r.valfac = c.sumarev;
  r.valpla = c.sumafac;
  r.inctva = d.follows_vat ? c.tvaip : 0;
  if (use_currency) {
    r.dolpla = c.sumaval;
    r.curs = CSCH_CALCUL(r.dolpla, r.valpla != 0 ? r.valpla : r.valfac);
    r.difcurs = CSCH_CALCUL(c.sumaval, c.suma);
    if (keeps_difference(c.nrjur)) {
      // For example suma 1000.50 against sumafac 1000.00 (no revaluation) gives 0.50, stored in
      // diffav; a negative result goes, sign flipped, into difnef.
      const double diff = xb::round_decimal(c.suma - (c.sumarev != 0 ? c.sumarev : c.sumafac), 2);
      if (diff > 0) r.diffav = diff;
      if (diff < 0) r.difnef = -diff;
    }
  }
  rows.push_back(std::move(r));
}

}  // namespace detail
}  // namespace vd::facf
