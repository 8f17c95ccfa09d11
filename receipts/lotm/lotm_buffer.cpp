// The lot's record buffer (LOTM_INIT, LOTM_READ, LOTM_WRITE) and what it
// takes from the lot's receipt and article.
#include <cmath>

#include "documents/tdoc/tdoc.h"
#include "documents/family/doc_lines.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "framework/data/submemo.h"
#include "goods/stock/stock.h"
#include "goods/taxes/icm_rates.h"
#include "receipts/lotm/lotm_form.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::lotm {

using namespace ref::detail;

// Moves a stock lot between its lotm record and the LOTM_ variables. LOTM_INIT and LOTM_READ reset
// the values the form shows. They take the receipt either from the TRAN_ buffer or from the tran
// table; receipt_of picks the buffer when it holds the same NRTRAN. They take the article from
// nomm. LOTM_READ then runs the price derivation on a Prices copy and writes it back through
// set_buffer_prices, which refreshes the derived values through note_derived. lotm_ref builds the
// LOTM table description once, on its first call.
const ref::RefTable& lotm_ref() {
  static const ref::RefTable t = doclines::lines_table("LOTM", "lotm", "NRTRAN");
  return t;
}

std::string var_text(const std::string& name) { return nl::var_text(name); }

// Each buffer field is a variable named LOTM_ plus the field name; text("TIP") reads LOTM_TIP.
std::string text(const std::string& name) { return var_text("LOTM_" + name); }

double number(const std::string& name) { return nl::var_number("LOTM_" + name); }

void set(const std::string& name, xb::Value v) { rt().assign("LOTM_" + name, std::move(v)); }
void set_amount(const std::string& name, double v, int dec) { set(name, xb::Value::num(v, dec)); }

namespace {

double num_of(dbf::Table* tb, std::string_view field) {
  xb::Value v = field_of(tb, field);
  // A value that is not a number reads as 0.
  return v.is_number() ? v.n() : 0;
}

xb::Date date_of(dbf::Table* tb, std::string_view field) {
  xb::Value v = field_of(tb, field);
  return v.is_date() ? v.date() : xb::Date{};
}

double var_number(const std::string& name) {
  const xb::Value* v = rt().var(name);
  // A missing variable, or one whose dereferenced value is not a number, reads as 0.
  return v && v->deref().is_number() ? v->deref().n() : 0;
}

xb::Date var_date(const std::string& name) {
  return nl::var_date(name);
}

using nl::keeping;

bool seek_live(dbf::Table* tb, const std::string& key) {
  // The seek succeeds only when order 1 is set, the seek works, a record is found and that record
  // is not deleted.
  return tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted();
}

// The MACHETA of a receipt type (model "A"), "" when the types are not open.
std::string type_layout(const std::string& journal, const std::string& type) {
  dbf::Table* tdoc = table_of("tdoc");
  if (!tdoc) return "";
  return keeping(tdoc, [&] {
    // The key is the journal and the type, each padded to 5, plus the model "A".
    if (!SR_TDOC(pad(journal, 5) + pad(type, 5) + "A")) return std::string();
    return H_GETSUBMEMO(text_of(tdoc, "DESCR"), "MACHETA");
  });
}

Receipt from_buffer() {
  Receipt r;
  // found is set whatever the TRAN_ variables hold.
  r.found = true;
  r.journal = var_text("TRAN_NRJUR");
  r.type = var_text("TRAN_TIPDCM");
  r.gest = var_text("TRAN_GEST");
  r.currency = var_text("TRAN_MONEDA");
  r.state = var_text("TRAN_STARE");
  r.centre = var_text("TRAN_CENTDOC");
  r.date = var_date("TRAN_DATAINT");
  r.rate = var_number("TRAN_CURS");
  r.layout = var_text("TRAN_FL");
  return r;
}

Receipt from_table(const std::string& nrtran) {
  dbf::Table* tb = table_of("tran");
  // With no open tran table the result is a default Receipt, with found false.
  if (!tb) return {};
  Receipt r = keeping(tb, [&] {
    Receipt found;
    if (!seek_live(tb, pad(nrtran, 6))) return found;
    found.found = true;
    found.journal = text_of(tb, "NRJUR");
    found.type = text_of(tb, "TIPDCM");
    found.gest = text_of(tb, "GEST");
    found.currency = text_of(tb, "MONEDA");
    found.state = text_of(tb, "STARE");
    found.centre = text_of(tb, "CENTDOC");
    found.date = date_of(tb, "DATAINT");
    found.rate = round_to(ratio(num_of(tb, "VAL"), num_of(tb, "VALDOL")), 6);
    return found;
  });
  // The layout is read only for a found receipt.
  if (r.found) r.layout = type_layout(r.journal, r.type);
  return r;
}

// The receipt's cost centre goes to its lots when both kinds of centre are
// terms of the same rubric and the type shows both centre fields.
std::string inherited_centre(const Receipt& r) {
  dbf::Table* tb = table_of("lotm");
  // Nothing is inherited when lotm lacks a CENTLOT field or the TRAN_CENTDOC variable does not
  // exist.
  if (!tb || tb->field_index("CENTLOT") < 0 || !rt().var("TRAN_CENTDOC")) return "";
  // The layout must contain both '1' and '2': "C12" passes, "C1" does not.
  if (r.layout.find('1') == std::string::npos || r.layout.find('2') == std::string::npos) return "";
  if (GET_CENTRU(xb::Value("CENTRU_R")) != GET_CENTRU(xb::Value("CENTRU_LR"))) return "";
  return r.centre;
}

int currency_decimals() {
  dbf::Table* tb = table_of("lotm");
  const int i = tb ? tb->field_index("PACHDOL") : -1;
  // Uses the declared decimals of the PACHDOL field, or 4 when lotm is not open or lacks that
  // field.
  return i < 0 ? 4 : tb->fields()[static_cast<size_t>(i)].dec;
}

}  // namespace

Receipt receipt_of(const std::string& nrtran, bool table_only) {
  // The buffer is used only when TRAN_NRTRAN exists and equals nrtran padded to 6; table_only
  // forces the table read.
  if (!table_only && rt().var("TRAN_NRTRAN") && var_text("TRAN_NRTRAN") == pad(nrtran, 6)) return from_buffer();
  return from_table(nrtran);
}

Article article_of(const std::string& code) {
  dbf::Table* tb = table_of("nomm");
  if (!tb || trim(code).empty()) return {};
  return keeping(tb, [&] {
    Article a;
    if (!seek_live(tb, pad(code, 15))) return a;
    a.found = true;
    a.name = text_of(tb, "DENUM");
    a.unit = text_of(tb, "UM");
    a.group = text_of(tb, "GRUPA");
    a.vat_type = text_of(tb, "TVAPOZ");
    a.vat = num_of(tb, "TVA");
    a.excise = num_of(tb, "ACZ");
    a.duty = num_of(tb, "VAMA");
    a.pvin = num_of(tb, "PVIN");
    a.pvina = num_of(tb, "PVINA");
    return a;
  });
}

double lot_vat_rate(const Article& a, const std::string& stock_type, const xb::Date& date) {
  if (!a.found) return 0;
  // Stock type "MA" takes the VAT rate in force on the date for the article's VAT type; other
  // types take the article's own TVA, and a missing article gives 0.
  if (trim(stock_type) == "MA") return taxes::GET_TVAC(date, a.vat_type);
  return a.vat;
}

// A lot of a type whose MACHETA names no origin is priced as bought goods.
char origin_of(const std::string& tip) {
  const char c = tip.empty() ? 'C' : tip[0];
  // "I12" gives 'I', while "X" or an empty type gives 'C'.
  return c == 'I' || c == 'P' || c == 'S' ? c : 'C';
}

Prices buffer_prices() {
  Prices p;
  p.origin = origin_of(text("TIP"));
  // The currency decimals come from the lotm table's PACHDOL field, not from the buffer.
  p.currency_dec = currency_decimals();
  p.qty = number("STOCI");
  p.rate = number("FCVLEI");
  p.pachdol = number("PACHDOL");
  p.pach = number("PACH");
  p.invama_pct = number("INVAMA");
  p.pinvama = number("PINVAMA");
  p.vama_pct = number("VAMA");
  p.pvama = number("PVAMA");
  p.accr_pct = number("ACCR");
  p.paccr = number("PACCR");
  p.taxe_pct = number("TAXE");
  p.ptaxe = number("PTAXE");
  p.adcach_pct = number("ADCACH");
  p.pchelt = number("PCHELT");
  p.pini = number("PINI");
  p.pinr = number("PINR");
  p.adcvin_pct = number("ADCVIN");
  p.padvin = number("PADVIN");
  p.pliv = number("PLIV");
  p.vat_rate = number("TVA");
  p.vtva = number("VTVA");
  p.pvin = number("PVIN");
  p.acc_pct = number("ACC");
  p.pacc = number("PACC");
  return p;
}

void set_buffer_prices(const Prices& p) {
  // PACHDOL keeps the lotm field's currency decimals and the rate keeps 6 decimals; the other
  // amounts and percentages use set_amount's default.
  set_amount("PACHDOL", p.pachdol, p.currency_dec);
  const std::pair<const char*, double> amounts[] = {
      {"PACH", p.pach},   {"PINVAMA", p.pinvama}, {"PVAMA", p.pvama}, {"PACCR", p.paccr},   {"PTAXE", p.ptaxe},
      {"PCHELT", p.pchelt}, {"PINI", p.pini},     {"PINR", p.pinr},   {"PADVIN", p.padvin}, {"PLIV", p.pliv},
      {"VTVA", p.vtva},   {"PVIN", p.pvin},       {"PACC", p.pacc}};
  for (const auto& [name, v] : amounts) set_amount(name, v);
  const std::pair<const char*, double> percents[] = {{"INVAMA", p.invama_pct}, {"VAMA", p.vama_pct},
                                                     {"ACCR", p.accr_pct},     {"TAXE", p.taxe_pct},
                                                     {"ADCACH", p.adcach_pct}, {"ADCVIN", p.adcvin_pct}};
  for (const auto& [name, v] : percents) set_amount(name, v);
  set_amount("FCVLEI", p.rate, 6);
  // The derived values are recomputed from the stored ones just written, so VACH, VCHELT, STOCF
  // and VERR stay in step with them.
  note_derived();
}

void note_derived() {
  // Only the fields that the value and consistency checks read are taken.
  const Prices p = [] {
    Prices q;
    q.origin = origin_of(text("TIP"));
    q.qty = number("STOCI");
    q.pach = number("PACH");
    q.pchelt = number("PCHELT");
    q.pliv = number("PLIV");
    q.pvin = number("PVIN");
    q.vat_rate = number("TVA");
    return q;
  }();
  set_amount("VACH", purchase_value(p));
  set_amount("VCHELT", expenses_value(p));
  // The final stock is STOCI minus IESIRI rounded to 3 decimals; STOCI 10 and IESIRI 2.5 give 7.5.
  set_amount("STOCF", round_to(number("STOCI") - number("IESIRI"), 3), 3);
  set("VERR", xb::Value(inconsistent(p) ? "!" : " "));
}

}  // namespace vd::lotm

namespace vd {

using namespace lotm;
using namespace ref::detail;

namespace {

// The values the form shows beside the stored fields, all empty.
void init_shown() {
  // Every shown value is zeroed, UM is blanked and VERR is cleared, so nothing of the previous lot
  // survives.
  for (const char* n : {"INVAMA", "VAMA", "ACCR", "TAXE", "ADCACH", "ADCVIN", "PADVIN", "VACH", "VCHELT", "VTVA",
                        "STOCF", "TVA", "ACC", "PACC", "PNOM", "PNOMA"})
    set_amount(n, 0);
  set("UM", xb::Value(std::string(3, ' ')));
  set("VERR", xb::Value(" "));
}

void note_article(const Article& a, const xb::Date& date) {
  set("UM", xb::Value(pad(a.unit, 3)));
  set_amount("ACC", a.excise);
  set_amount("PNOM", a.pvin);
  set_amount("PNOMA", a.pvina);
  // The rate uses the lot's TIPGEST and the receipt date, so an "MA" lot takes the rate in force
  // on that date.
  set_amount("TVA", lot_vat_rate(a, text("TIPGEST"), date));
}

}  // namespace

void LOTM_INIT() {
  const ref::RefTable& t = lotm_ref();
  ref::ref_init(t);
  init_shown();
  // A new lot always takes its receipt from the TRAN_ buffer. Its gest, centre, type letter,
  // currencies, rate and date come from that receipt.
  const Receipt r = from_buffer();
  set("NRTRAN", xb::Value(pad(var_text("TRAN_NRTRAN"), 6)));
  set("GEST", xb::Value(pad(r.gest, 4)));
  set("CENTLOT", xb::Value(pad(inherited_centre(r), 11)));
  set("TIP", xb::Value(r.layout.empty() ? std::string(" ") : r.layout.substr(0, 1)));
  set("MONEDA", xb::Value(pad(r.currency, 3)));
  set("MONACH", xb::Value(pad(r.currency, 3)));
  set_amount("FCVLEI", r.rate, 6);
  set("DATAINT", xb::Value(r.date));
  // A lot whose type letter is "I" starts with customs at 100%.
  if (text("TIP") == "I") set_amount("INVAMA", 100);
}

void LOTM_READ() {
  ref::ref_read(lotm_ref());
  init_shown();
  const Receipt r = receipt_of(text("NRTRAN"));
  set("DATAINT", xb::Value(r.date));
  set("MONACH", xb::Value(pad(text("MONEDA"), 3)));
  // The receipt's rate is used when it is not zero; otherwise the rate is rebuilt from the lot's
  // own PACH and PACHDOL.
  const double rate = r.rate != 0 ? r.rate : round_to(ratio(number("PACH"), number("PACHDOL")), 6);
  set_amount("FCVLEI", rate, 6);
  // The article data is noted before buffer_prices, so the lot's VAT rate is in the buffer when
  // the derivation reads it.
  note_article(article_of(text("CODMAT")), r.date);
  Prices p = buffer_prices();
  // derive works on a copy; the buffer changes only when set_buffer_prices writes p back.
  derive(p);
  set_buffer_prices(p);
}

// Returns false without writing when the lotm table is not open.
bool LOTM_WRITE() { return table_of("lotm") && ref::ref_write(lotm_ref()); }

}  // namespace vd
