// "Penalitati de intirziere": the late-payment penalties of each invoice
// card, day by day of unpaid balance after the due date, at a daily rate.
#include <algorithm>
#include <map>
#include <memory>

#include "cards/facf/facf_list.h"
#include "cards/facf/facf_list_listings.h"
#include "framework/commands/xsales.h"
#include "platform/xbase/format.h"
#include "reference/rates/legal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::facfl {

namespace {

using xb::Value;

constexpr int kAmount = 13;

std::string word(const Side& s, const char* client, const char* supplier) { return s.supplier ? supplier : client; }

// long_day writes dd/mm/yyyy, or ten spaces for an empty date so the width stays fixed.
std::string long_day(const xb::Date& d) {
  if (d.empty()) return std::string(10, ' ');
  int y = 0, m = 0, dd = 0;
  d.to_ymd(y, m, dd);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dd, m, y);
  return buf;
}

// The edit blocks and the date check share one PenaltyAsk, so the values typed are read back after
// H_READ.
struct PenaltyAsk {
  Value rate, day;
};

// bind returns a block that stores its first argument into the member when that argument is not
// nil. It always returns the member's current value, and its captured pointer keeps the state
// alive.
Value bind(std::shared_ptr<PenaltyAsk> s, Value PenaltyAsk::*cell) {
  return native_block([s, cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) (*s).*cell = a[0];
    return (*s).*cell;
  });
}

// say builds a fixed label at the given row and column, with its text from a block that always
// returns the same text.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

}  // namespace

// The rate and the calculation date; false on Esc.
bool ask_penalty(const Side& side, const Criteria& c, double& rate, xb::Date& when) {
  auto s = std::make_shared<PenaltyAsk>();
  std::string missing;
  // The default rate is the side's constant read through COFCT, or 0 when that is not a number.
  const Value constant = COFCT(Value(side.supplier ? "P-PENALIZ-F" : "P-PENALIZ-C"), Value::num(0), 2, &missing);
  s->rate = Value::num(constant.is_number() ? constant.n() : 0, 2);
  s->day = Value(c.end);
  const std::string range = "Interval admis: " + long_day(c.start) + " - " + long_day(c.end) + " !";
  Value check = native_block([s, c, range](xb::Runtime&, std::span<Value>) {
    // The date is valid only when it is non-empty and lies from the period start to the period end
    // inclusive. Otherwise H_VALID gets the message naming that range.
    const bool ok = s->day.is_date() && !s->day.date().empty() && s->day.date() >= c.start && s->day.date() <= c.end;
    return Value(H_VALID(ok, range));
  });
  Value items = Value::array({say(1, 2, "Procent penalitate/zi:        %"),
                              GETNEW(1, 25, bind(s, &PenaltyAsk::rate), "GETN_PROCENT", "99.99"),
                              say(2, 2, "Data calcularii:"),
                              GETNEW(2, 25, bind(s, &PenaltyAsk::day), "GETN_DATACALC", "", {}, check)});
  // The title takes the frame's top three rows; the two lines have a blank
  // line above and below them inside the frame.
  const int height = 8, top = H_WTOP(height), left = H_WLEFT(40);
  Window w = H_NEWGETWINDOW("", top, left, top + height - 1, left + 39, Value("PARAMETRII CALCUL PENALITATI"), {},
                            items);
  H_BEGWINDOW(w);
  const Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  // Any read result other than a logical true is taken as cancel.
  if (!r.is_logical() || !r.logical()) return false;
  // A non-number rate counts as 0, and a non-date day falls back to the period end.
  rate = s->rate.is_number() ? s->rate.n() : 0;
  when = s->day.is_date() ? s->day.date() : c.end;
  return true;
}

namespace {

// These are the slots of the penalty sums, in the order penalty_list adds them.
enum PenSum : size_t { kInv, kPaid, kBal, kPen, kPenSums };

// Level F has an empty heading, which Groups::enter skips, so an invoice card shows only its "
// Total" line. Every level prints a blank line after its total.
GroupLevel penalty_group(char level) {
  static const std::map<char, std::pair<std::string, std::string>> names = {
      {'A', {" Cont", " Total cont"}},     {'B', {" Moneda", " Total moneda"}},
      {'C', {" Numar comanda", " Total numar comanda"}}, {'D', {" Partener", " Total partener"}},
      {'E', {" Partener", " Total partener"}}, {'F', {"", " Total"}}};
  const auto& n = names.at(level);
  auto value = [level](const Row& r) {
    if (level == 'E') return trim(r.partner_kind) + "-" + trim(r.partner) + " " + trim(r.name);
    return level_value(r, level, false);
  };
  GroupLevel g{[level](const Row& r) { return card_key(r, std::string(1, level)); },
               [n, value, level](const Row& r) { return level == 'F' ? std::string() : n.first + ": " + value(r); },
               [n, value](const Row& r) { return n.second + ": " + value(r); }, level != 'F', true};
  return g;
}

// With by_doc, period rows use their document date, while an opening row always uses its own date.
xb::Date row_day(const Row& r, bool by_doc) { return by_doc && !r.opening() ? r.doc_date : r.date; }

}  // namespace

// This counts the days the balance after row r stays unpaid, up to the next row's day or to when,
// both capped at when. It starts from the row's day, or from the day before the period start for
// opening and invoice rows, and no day before due counts. For example, a due date on the 10th, a
// payment on the 20th and a next row on the 25th give 5 days. The result is never negative.
long penalty_days(const Row& r, const Row* next, const xb::Date& due, const Criteria& c, const xb::Date& when) {
  auto cap = [&](xb::Date d) { return d.empty() || d > when ? when : d; };
  const xb::Date next_day = cap(next ? row_day(*next, c.by_doc_date) : when);
  const int32_t until = std::max(next_day.jd, due.jd);
  const int32_t from = r.opening() || r.invoice() ? std::max(c.start.jd - 1, due.jd)
                                                   : std::max(cap(row_day(r, c.by_doc_date)).jd, due.jd);
  return std::max<long>(0, until - from);
}

namespace {

// short_doc drops the document date column. The order must match penalty_line.
std::vector<Column> penalty_columns(const Side& side, bool short_doc) {
  std::vector<Column> cols = {{"T.doc", "", 5}, {word(side, "Factura", "Receptie"), "nr-tip", 8}, {"Jurnal", "", 6},
                              {"Data", "", 8}, {"Document", "numar", 20}};
  if (!short_doc) cols.push_back({"Data", "document", 8});
  cols.push_back({"Data", "scadenta", 8});
  cols.insert(cols.end(), {{"Facturat", "", kAmount}, {word(side, "Incasat", "Platit"), "", kAmount},
                           {"Sold", "", kAmount}, {"Penalitati", "/zi", 11}, {"Zile", "", 5},
                           {"Penalitati", "", kAmount}});
  return cols;
}

// The lines under the title: the rate and date, then the signature.
std::vector<std::string> penalty_titles(double rate, const xb::Date& when, size_t width) {
  std::vector<std::string> extra = {"", "Procent penalitate/zi:" + xb::str_number(rate, 5, 2) + "%" +
                                            "    Data calcularii: " + long_day(when)};
  const std::string signature = trim(X_SEMNATURA("I", static_cast<int>(width), 1));
  if (!signature.empty()) extra.push_back(signature);
  return extra;
}

// One row's line: its movement, the card's balance after it, and the
// penalties of the days that balance stayed unpaid.
struct PenaltyRow {
  double inv = 0, paid = 0, balance = 0, per_day = 0, penalty = 0;
  long days = 0;
};

// Opening and invoice rows show their journal and due date. Other rows show cash_journal and no
// due date.
std::vector<std::string> penalty_line(const Row& r, const PenaltyRow& p, bool short_doc) {
  const bool own = r.opening() || r.invoice();
  std::vector<std::string> v = {r.doc_type, trim(r.number) + "-" + trim(r.invoice_kind),
                                own ? r.journal : r.cash_journal, day_text(r.date), r.doc_number};
  if (!short_doc) v.push_back(day_text(r.doc_date));
  v.push_back(own ? day_text(r.due) : std::string());
  v.insert(v.end(), {blank_zero(p.inv, kAmount), blank_zero(p.paid, kAmount), amount_text(p.balance, kAmount),
                     amount_text(p.per_day, 11), xb::str_number(static_cast<double>(p.days), 5, 0),
                     amount_text(p.penalty, kAmount)});
  return v;
}

bool penalty_list(const Side& side, const Walk& w, bool narrow, double rate, const xb::Date& when) {
  const Criteria& c = w.criteria;
  // The document date column is dropped only for narrow listings that are not ordered by document
  // date.
  const bool short_doc = narrow && !c.by_doc_date;
  Sheet sheet(penalty_columns(side, short_doc));
  std::vector<GroupLevel> gl;
  // Unlike the balance listing, every level is grouped here, the last included. 6 or 7 is the
  // count of non-amount columns.
  for (char l : c.levels) gl.push_back(penalty_group(l));
  Groups groups(sheet, gl, kPenSums, short_doc ? 6 : 7, [](const std::vector<double>& s, int) {
    // Totals leave the per-day and days columns blank.
    return std::vector<std::string>{blank_zero(s[kInv], kAmount), blank_zero(s[kPaid], kAmount),
                                    amount_text(s[kBal], kAmount), "", "", amount_text(s[kPen], kAmount)};
  });
  bool broken = false, first = true;
  // Every card goes through the loop, its opening and period rows in order. The closing row is
  // neither printed nor summed.
  for (const Card& card : cards_of(w, &broken)) {
    std::vector<const Row*> rows{card.opening};
    rows.insert(rows.end(), card.period.begin(), card.period.end());
    xb::Date due;
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& r = *rows[i];
      // With F last, an opening row with no lei or currency amounts is summed but not printed. The
      // first row of the listing is hidden only if its VAT amounts are zero too.
      const bool skip = c.last() == 'F' && r.opening() && r.lei_inv == 0 && r.lei_paid == 0 && r.cur_inv == 0 &&
                        r.cur_paid == 0 && (!first || (r.vat == 0 && r.vat_due == 0));
      first = false;
      // due carries the latest due date from an opening or invoice row to the payment rows after
      // it.
      if ((r.opening() || r.invoice()) && !r.due.empty()) due = r.due;
      groups.enter(r);
      PenaltyRow p;
      // An opening row shows its net as invoiced and nothing paid.
      p.inv = r.opening() ? r.lei_inv - r.lei_paid : r.lei_inv;
      p.paid = r.opening() ? 0 : r.lei_paid;
      // The net movement goes into kBal, so the innermost group's kBal is the running balance
      // after this row. For example, an opening of 100 and a payment of 40 give 60.
      groups.add({p.inv, p.paid, r.lei_inv - r.lei_paid, 0});
      p.balance = xb::round_decimal(groups.innermost()[kBal], 2);
      p.days = p.balance == 0 ? 0 : penalty_days(r, i + 1 < rows.size() ? rows[i + 1] : nullptr, due, c, when);
      // The daily penalty is balance times rate over 100, rounded. For example, 60 at 0.1 gives
      // 0.06, and 5 days give 0.30.
      p.per_day = xb::round_decimal(p.balance * rate / 100, 2);
      p.penalty = xb::round_decimal(static_cast<double>(p.days) * p.per_day, 2);
      // The penalty is added after the balance is read, so it reaches every group total and the
      // grand total.
      groups.add({0, 0, 0, p.penalty});
      if (!skip) sheet.cells(penalty_line(r, p, short_doc));
    }
  }
  if (broken) structure_error();
  // As in the balance listings, the grand total still prints after a structure error, under
  // kStructureTotal.
  groups.finish(broken ? kStructureTotal : " TOTAL:");
  ListingSpec spec{side.supplier ? "PENFUR" : "PENCLI", word(side, "Penalitati clienti", "Penalitati furnizori"),
                   word(side, "Penalitati calculate privind neplata facturilor-clienti",
                        "Penalitati calculate privind neplata facturilor-furnizori"),
                   penalty_titles(rate, when, sheet.width()), short_doc ? 9 : narrow ? 8 : 10};
  return print_sheet(side, spec, sheet);
}

}  // namespace

bool cards_penalties(const Side& side) {
  return with_cards(side, true, [&](const Walk& w, bool narrow) {
    double rate = 0;
    xb::Date when;
    // Esc ends the listing with false before anything is printed.
    if (!ask_penalty(side, w.criteria, rate, when)) return false;
    return penalty_list(side, w, narrow, rate, when);
  });
}

}  // namespace vd::facfl
