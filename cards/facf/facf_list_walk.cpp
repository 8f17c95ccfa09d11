// Reading the extracted cards for the listings: the rows, the criteria of
// the extraction, the card keys and headings, and the walk over the rows
// the browse shows.
#include "cards/facf/facf_list.h"

#include "cards/facf/facf.h"
#include "cards/facf/facf_browse_internal.h"

#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "framework/session/xparam.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/window/window.h"

namespace vd::facfl {

using xb::Value;

// Each of these readers gives an empty string, 0 or an empty date when the field is absent, the
// read fails, or the stored value has another type. This lets rows be read from tables that lack
// some fields.
std::string text(dbf::Table* t, const char* f) {
  Value v;
  return t->field_index(f) >= 0 && t->get(f, &v).ok() && v.is_string() ? v.str() : std::string();
}
double num(dbf::Table* t, const char* f) {
  Value v;
  return t->field_index(f) >= 0 && t->get(f, &v).ok() && v.is_number() ? v.n() : 0;
}
xb::Date date(dbf::Table* t, const char* f) {
  Value v;
  return t->field_index(f) >= 0 && t->get(f, &v).ok() && v.is_date() ? v.date() : xb::Date{};
}

std::string pad(const std::string& s, size_t n) { return xb::text::padr(s, n); }

namespace {

// Browse column headings whose filters pick whole cards.
bool keeps_whole_cards(const std::string& heading, const Criteria& c) {
  // "#0" always keeps its filter. "Nr.fac" and "Nr.rec" keep theirs only when F is among the
  // criteria levels, and "Partener" keeps its filter only when D or E is. For example, levels "DF"
  // keep all three.
  const std::string h = trim(heading);
  if (h == "#0") return true;
  if (c.has('F') && (h == "Nr.fac" || h == "Nr.rec")) return true;
  return (c.has('D') || c.has('E')) && h == "Partener";
}

// The browse of the side's card table running now (none when the browse
// running shows another table, or none runs).
Window current_browse(const Side& side) {
  // Takes the window held in X_WFILE and reads the area slot of its parameters. The window belongs
  // to this side when that slot is a string equal to the side's alias, or a number equal to the
  // alias's work area. In every other case the result is an empty window.
  const Value* v = xb::Runtime::current().var("X_WFILE");
  const Window w = Window::from(v ? v->deref() : Value());
  if (!w || !w.slot(W_PARAMS).deref().is_array() || w.slot(W_PARAMS).deref().arr().empty()) return {};
  const Value& area = w.slot(W_PARAMS).deref().arr()[FP_AREA - 1].deref();
  auto& areas = dbf::WorkAreas::of(xb::Runtime::current());
  const int card_area = areas.area_of(side.alias);
  if (area.is_string() && xb::text::trim(area.str()) == side.alias) return w;
  if (area.is_number() && card_area > 0 && static_cast<int>(area.n()) == card_area) return w;
  return {};
}

// The browse's other column filters, emptied for the walk and put back.
class FiltersAside {
 public:
  // For each browse column that has a non-empty filter text and a heading that does not keep whole
  // cards, the constructor stores the filter slot's address and text, then empties the slot.
  // Columns that are too short or have no string filter are left alone.
  FiltersAside(const Window& w, const Criteria& c) : w_(w) {
    if (!w_ || !w_.slot(W_ITEMS).deref().is_array()) return;
    for (Value& col : w_.slot(W_ITEMS).deref().arr()) {
      Value& c0 = col.deref();
      if (!c0.is_array() || c0.arr().size() < FC_FTEXT) continue;
      const Value& h = c0.arr()[FC_HEADING - 1].deref();
      Value& f = c0.arr()[FC_FTEXT - 1];
      if (!f.deref().is_string() || f.deref().str().empty()) continue;
      if (keeps_whole_cards(h.is_string() ? h.str() : "", c)) continue;
      kept_.push_back({&f, f.deref()});
      f = Value(std::string());
    }
  }
  ~FiltersAside() {
    // Writes each stored text back, so the browse's filters return as soon as the object leaves
    // scope. Copying is deleted because two copies would restore the same slots.
    for (auto& [slot, v] : kept_) *slot = v;
  }
  FiltersAside(const FiltersAside&) = delete;
  FiltersAside& operator=(const FiltersAside&) = delete;

 private:
  Window w_;
  std::vector<std::pair<Value*, Value>> kept_;
};

}  // namespace

// Both sides are function-local statics, so references returned to callers stay valid for the
// whole run.
const Side& client_side() {
  static const Side s{false, "facf", "FACF", "INCTVA", "FISE_CLIENTI"};
  return s;
}
const Side& supplier_side() {
  static const Side s{true, "furf", "FURF", "PLATVA", "FISE_FURNIZORI"};
  return s;
}

std::string trim(const std::string& s) { return xb::text::trim(s); }

dbf::Table* cards_table(const Side& side) { return nl::table_of(side.alias); }

// Copies one record into a Row. TIPINR is padded to 3 characters, and TIPFACT and TIPPART to 1, so
// comparisons see a fixed length even when a field is empty or absent. The name of the VAT-due
// field comes from the side.
Row read_row(const Side& side, dbf::Table* t) {
  Row r;
  r.recno = t->recno();
  r.kind = pad(text(t, "TIPINR"), 3);
  r.filter = text(t, "FILTRU");
  r.levels = text(t, "GRUPARE");
  r.order = text(t, "NRCMD");
  r.journal = text(t, "JUR");
  r.number = text(t, "NR");
  r.invoice_kind = pad(text(t, "TIPFACT"), 1);
  r.cash_journal = text(t, "JURIP");
  r.sheet = text(t, "NRFILA");
  r.doc_type = text(t, "TIPDOC");
  r.vat_op = text(t, "OPTVA");
  r.doc_number = text(t, "NRDOC");
  r.partner_kind = pad(text(t, "TIPPART"), 1);
  r.partner = text(t, "PARTENER");
  r.name = text(t, "DENUMIRE");
  r.account = text(t, "CONT");
  r.currency = text(t, "MONEDA");
  r.rs = text(t, "RS");
  r.date = date(t, "DATA");
  r.doc_date = date(t, "DATADOC");
  r.due = date(t, "DATASCAD");
  r.vat_due_date = date(t, "DSCADTVA");
  r.rate = num(t, "CURS");
  r.cur_inv = num(t, "DOLFAC");
  r.cur_paid = num(t, "DOLPLA");
  r.lei_inv = num(t, "VALFAC");
  r.lei_paid = num(t, "VALPLA");
  r.vat = num(t, "VALTVA");
  r.vat_due = num(t, side.vat_due.c_str());
  r.pay_rate = num(t, "DIFCURS");
  r.fav = num(t, "DIFFAV");
  r.unfav = num(t, "DIFNEF");
  r.rev2 = num(t, "VALREV2");
  r.prv2 = num(t, "VALPRV2");
  return r;
}

// The first row's FILTRU, padded to 58 characters, holds the criteria at fixed positions. These
// are the start and end dates as DTOS text in characters 0–7 and 8–15, the currency kind at 46,
// and 'D' at 57 to choose by document date. The padding keeps every index in range when the filter
// is short or empty. grouping keeps GRUPARE as stored, while levels drops its blanks, so "A D F"
// gives "ADF".
Criteria criteria_of(const Row& first) {
  Criteria c;
  const std::string f = pad(first.filter, 58);
  c.start = xb::Date::from_dtos(f.substr(0, 8));
  c.end = xb::Date::from_dtos(f.substr(8, 8));
  c.currency_kind = f[46];
  c.by_doc_date = f[57] == 'D';
  c.grouping = first.levels;
  for (char l : first.levels)
    if (l != ' ') c.levels += l;
  return c;
}

std::string card_key(const Row& r, const std::string& levels) {
  return facf::card_key({r.account, r.currency, r.order, r.partner_kind, r.partner, r.name, r.number, r.invoice_kind},
                        levels);
}

// D and E share the label "Partener"; any letter not listed gives "".
std::string level_label(char level) {
  switch (level) {
    case 'A': return "Cont";
    case 'B': return "Moneda";
    case 'C': return "Comanda";
    case 'D': case 'E': return "Partener";
    case 'F': return "Factura";
    default: return "";
  }
}

// For example, a partner kind "C", a partner "123  " and a name "X" give "C-123-X" with the name
// and "C-123" without it.
std::string level_value(const Row& r, char level, bool with_name) {
  switch (level) {
    case 'A': return trim(r.account);
    case 'B': return trim(r.currency);
    case 'C': return trim(r.order);
    case 'D': case 'E': {
      std::string v = trim(r.partner_kind) + "-" + trim(r.partner);
      return with_name ? v + "-" + trim(r.name) : v;
    }
    case 'F': return trim(r.number) + "-" + trim(r.invoice_kind);
    default: return "";
  }
}

// Joins the level values with "/" and skips blank levels. For example, levels "A F" with account
// "4111", number "12" and kind "N" give "4111/12-N".
std::string heading_value(const Row& r, const std::string& levels, bool with_name) {
  std::string v;
  for (char l : levels) {
    if (l == ' ') continue;
    if (!v.empty()) v += "/";
    v += level_value(r, l, with_name);
  }
  return v;
}

// Restores the selected area and the table's order when it returns. The first pass lifts the
// table's filter and reads the criteria from the first undeleted record in order 1; if there is
// none, the result is nothing. The second pass keeps the undeleted records that the running
// browse's filter passes, with that browse's other column filters set aside.
std::optional<Walk> walk_cards(const Side& side) {
  dbf::Table* t = cards_table(side);
  if (!t) return std::nullopt;
  nl::AreaRestore area;
  (void)nl::select_alias(side.alias);
  nl::KeepOrder keep(t);
  Walk w;
  {
    nl::FilterLifted all(t);
    (void)t->set_order(1);
    (void)t->go_top();
    while (!t->eof() && t->deleted()) vd::nl::disk_ok(t->skip(1));
    if (t->eof()) return std::nullopt;
    w.criteria = criteria_of(read_row(side, t));
  }
  const Window browse = current_browse(side);
  // aside lives until walk_cards returns, so the browse's filters are emptied during the loop and
  // put back afterwards.
  FiltersAside aside(browse, w.criteria);
  (void)t->set_order(1);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    // When no browse of this side is running, every undeleted record is kept.
    if (browse && !HF_FILTER(browse)) continue;
    w.rows.push_back(read_row(side, t));
  }
  return w;
}

// A running browse of this side supplies the screen. Otherwise the currency kind picks it: 'L'
// gives 2, 'V' gives 3, and anything else gives 1.
int current_screen(const Side& side, const Criteria& c) {
  if (current_browse(side)) return facf::current_screen();
  return c.currency_kind == 'L' ? 2 : c.currency_kind == 'V' ? 3 : 1;
}

// Reads LATIME_A4 from the side's section, passing the pair LATIME_A4/"DA". A value that starts
// with D or d means narrow. A failed read or a value that is not a string gives nothing, and
// with_cards then stops the listing.
std::optional<bool> narrow_layout(const Side& side) {
  xb::Array pairs{Value::array({Value("LATIME_A4"), Value("DA")})};
  if (!XPARAM_SCT(kParamSubmemo, side.section, pairs)) return std::nullopt;
  Value v;
  if (!XPARAM_GV(pairs, "LATIME_A4", v) || !v.is_string()) return std::nullopt;
  const std::string s = trim(v.str());
  return !s.empty() && (s[0] == 'D' || s[0] == 'd');
}

// When no criteria are stored, the selection title line is left empty.
std::string selection_text(const Side& side) {
  const facf::Side s = side.supplier ? facf::Side::kSupplier : facf::Side::kClient;
  facf::Criteria c;
  return facf::stored_criteria(s, &c) ? facf::selection_text(c, s) : std::string();
}

// Formats the date as dd/mm/yy with a two-digit year. An empty date gives 8 blanks so the column
// keeps its width.
std::string day_text(const xb::Date& d) {
  if (d.empty()) return std::string(8, ' ');
  int y = 0, m = 0, dd = 0;
  d.to_ymd(y, m, dd);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", dd, m, y % 100);
  return buf;
}

// The value is rounded to dec decimals before it is formatted to width.
std::string amount_text(double v, int width, int dec) { return xb::str_number(xb::round_decimal(v, dec), width, dec); }

// An amount that rounds to zero prints as blanks; for example, a rate of 0.0000004 shown with 6
// decimals is left empty.
std::string blank_zero(double v, int width, int dec) {
  return xb::round_decimal(v, dec) == 0 ? std::string(static_cast<size_t>(width), ' ') : amount_text(v, width, dec);
}

}  // namespace vd::facfl
