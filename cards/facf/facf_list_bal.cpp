// "Balanta clienti" (one line per card, grouped by the levels before the
// last) and "Balanta incasari restante" (the overdue part of each invoice
// card by ageing interval), and their supplier twins.
#include <cmath>
#include <map>

#include "cards/facf/facf_list.h"
#include "cards/facf/facf_list_listings.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "reference/rates/legal_internal.h"
#include "ui/window/messages.h"

namespace vd::facfl {

namespace {

constexpr int kAmount = 13;

std::string word(const Side& s, const char* client, const char* supplier) { return s.supplier ? supplier : client; }

// A card summed up: opening, movement, closing.
struct CardSums {
  double open_lei = 0, open_cur = 0, open_vat = 0;
  double inv_lei = 0, paid_lei = 0, inv_cur = 0, paid_cur = 0, fav = 0, unfav = 0, vat_inv = 0, vat_due = 0;
  double close_lei = 0, close_cur = 0, close_vat = 0;
  // invoice_date and due come from the last invoice row in the period, or from the opening row
  // when the period has none, as set by sum_card.
  xb::Date invoice_date, due;
};

// nullopt when the closing row does not match the opening and movement.
std::optional<CardSums> sum_card(const Card& c) {
  // The opening and closing balances are each invoiced minus paid in lei and currency, and VAT
  // minus vat_due for VAT. The movement is the sum of the period rows.
  CardSums s;
  const Row& o = *c.opening;
  s.open_lei = o.lei_inv - o.lei_paid;
  s.open_cur = o.cur_inv - o.cur_paid;
  s.open_vat = o.vat - o.vat_due;
  // fav and unfav start from the opening row's values, and each period row then adds to them, so
  // they are cumulative, not period-only.
  s.fav = o.fav;
  s.unfav = o.unfav;
  s.due = o.due;
  // The opening's doc_date counts as the invoice date only when the opening row has a non-empty
  // number. With an empty number the date stays empty unless a period invoice row sets it.
  s.invoice_date = o.number.empty() ? xb::Date{} : o.doc_date;
  // Each period row adds to the movement totals. An invoice row also moves invoice_date to its own
  // date, and moves due to its own due when it has one, so the last invoice row of the period
  // wins.
  for (const Row* r : c.period) {
    s.inv_lei += r->lei_inv;
    s.paid_lei += r->lei_paid;
    s.inv_cur += r->cur_inv;
    s.paid_cur += r->cur_paid;
    s.fav += r->fav;
    s.unfav += r->unfav;
    s.vat_inv += r->vat;
    s.vat_due += r->vat_due;
    if (r->invoice()) {
      if (!r->due.empty()) s.due = r->due;
      s.invoice_date = r->date;
    }
  }
  // This is reached only when the loop replaced a numbered opening's date with a period invoice
  // row's empty date. The opening's doc_date then comes back.
  if (s.invoice_date.empty() && !o.doc_date.empty() && !trim(o.number).empty()) s.invoice_date = o.doc_date;
  const Row& z = *c.closing;
  s.close_lei = z.lei_inv - z.lei_paid;
  s.close_cur = z.cur_inv - z.cur_paid;
  s.close_vat = z.vat - z.vat_due;
  // The closing must equal opening plus invoiced minus paid, in lei rounded to 2 decimals and
  // currency to 3. For example, an opening of 100, 50 invoiced and 30 paid must close at 120.00,
  // otherwise the card is broken. VAT, fav and unfav are not checked.
  if (xb::round_decimal(s.close_lei, 2) != xb::round_decimal(s.open_lei + s.inv_lei - s.paid_lei, 2) ||
      xb::round_decimal(s.close_cur, 3) != xb::round_decimal(s.open_cur + s.inv_cur - s.paid_cur, 3))
    return std::nullopt;
  return s;
}

// The identifying columns of a level and their values for a card.
std::vector<Column> id_columns(const Side& side, char level) {
  // Level D or E gives the partner and name, F the invoice number, journal and date, B the
  // currency, and C the order. Any other letter gives the account. Each case has as many columns
  // as id_values returns values for the same level, so ids and amounts line up.
  switch (level) {
    case 'D': case 'E': return {{"Partener", "", 9}, {"Denumire", "", 30}};
    case 'F': return {{word(side, "Factura", "Receptie"), "nr-tip", 8}, {"Jurnal", "", 6}, {"Data", "", 8}};
    case 'B': return {{"Mon", "", 3}};
    case 'C': return {{"Comanda", "", 12}};
    default: return {{"Cont", "", 11}};
  }
}

std::vector<std::string> id_values(const Row& r, const CardSums& s, char level) {
  switch (level) {
    // The partner shows as kind and code joined by "-", each trimmed; kind "C" and code "123" give
    // "C-123".
    case 'D': case 'E': return {trim(r.partner_kind) + "-" + trim(r.partner), r.name};
    // The date comes from CardSums and not from the row, so it is the date sum_card picked,
    // usually the last invoice row's.
    case 'F': return {trim(r.number) + "-" + trim(r.invoice_kind), r.journal, day_text(s.invoice_date)};
    case 'B': return {r.currency};
    case 'C': return {r.order};
    default: return {r.account};
  }
}

// The headings and totals of the groups before the last level.
GroupLevel group_of(char level, bool blank_after_total) {
  // The group key is the card key over this one level. Groups::enter compares it to spot where the
  // level's value changes.
  auto key = [level](const Row& r) { return card_key(r, std::string(1, level)); };
  // D shows the partner code alone and E adds the trimmed name. Every other level shows
  // level_value's text.
  auto value = [level](const Row& r) {
    const std::string code = trim(r.partner_kind) + "-" + trim(r.partner);
    if (level == 'E') return code + " " + trim(r.name);
    return level == 'D' ? code : level_value(r, level, false);
  };
  // These are the heading and total prefixes for each level. names.at throws std::out_of_range for
  // a letter missing from the map.
  static const std::map<char, std::pair<std::string, std::string>> names = {
      {'A', {" Cont: ", " Total cont: "}},           {'B', {" Moneda: ", " Total moneda: "}},
      {'C', {" Numar Comanda: ", " Total comanda: "}}, {'D', {" Partener: ", " Total partener: "}},
      {'E', {" Partener: ", " Total partener: "}},     {'F', {" Factura: ", " Total factura: "}}};
  const auto& n = names.at(level);
  // The heading is the level's first prefix plus its value, and the total is the second prefix
  // plus the same value. The value is read from the row that opened the group.
  return GroupLevel{key, [value, n](const Row& r) { return n.first + value(r); },
                    [value, n](const Row& r) { return n.second + value(r); }, false, blank_after_total};
}

// Every amount cell uses the kAmount width that the amount columns declare.
std::string money(double v) { return amount_text(v, kAmount); }

// Every whole card summed up, in order, then the groups' totals; a card
// that breaks the structure ends the walk with the error.
void each_card(const Walk& w, Groups& groups, const std::function<void(const Card&, const CardSums&)>& fn) {
  bool broken = false;
  // cards_of stops at the first badly formed card and sets broken. A card whose sums do not
  // balance also stops the walk, so no later card is printed or totalled.
  for (const Card& c : cards_of(w, &broken)) {
    const std::optional<CardSums> s = sum_card(c);
    if (!s) {
      broken = true;
      break;
    }
    // enter must come before fn. It prints the totals of the groups this card leaves and the
    // headings of those it opens, before the card's amounts are added and its line printed.
    groups.enter(*c.opening);
    fn(c, *s);
  }
  // The grand total still prints with what was summed so far, labelled kStructureTotal instead of
  // " TOTAL:" when the structure broke.
  if (broken) structure_error();
  groups.finish(broken ? kStructureTotal : " TOTAL:");
}

// A line of identifying values followed by the amounts' cells.
std::vector<std::string> joined(std::vector<std::string> ids, std::vector<std::string> cells) {
  // Both vectors are taken by value, so moving the cells empties only the local copy.
  for (std::string& c : cells) ids.push_back(std::move(c));
  return ids;
}

// These are the slots of the balance sums, and kBalSums is their count. The vector built in
// balance_list must list the amounts in this order.
enum BalSum : size_t { kOpenCur, kInvCur, kPaidCur, kCloseCur, kOpenLei, kInvLei, kPaidLei, kCloseLei,
                       kOpenVat, kVatInv, kVatDue, kCloseVat, kFav, kUnfav, kBalSums };

struct BalanceLayout {
  bool cur = false, wide_cur = false, vat = false;
  std::vector<Column> cols;
  size_t first_amount = 0;
  // cells formats one card's sums or a group's sums, in the same column order that balance_layout
  // adds the columns.
  std::vector<std::string> cells(const std::vector<double>& s) const {
    std::vector<std::string> v;
    if (cur) {
      v = {money(s[kOpenCur]), money(s[kInvCur]), money(s[kPaidCur]), money(s[kCloseCur])};
      if (wide_cur) {
        // The rate is closing lei over closing currency, or 0 when the currency balance rounds to
        // 0.00. For example, 4975 lei over 1000 currency gives 4.975000. Group totals get the
        // ratio of their summed balances.
        const double rate = xb::round_decimal(s[kCloseCur], 2) == 0 ? 0 : s[kCloseLei] / s[kCloseCur];
        v.push_back(blank_zero(rate, 9, 6));
      }
    }
    v.insert(v.end(), {money(s[kOpenLei]), money(s[kInvLei]), money(s[kPaidLei]), money(s[kCloseLei])});
    if (vat) v.insert(v.end(), {money(s[kOpenVat]), money(s[kVatInv]), money(s[kVatDue]), money(s[kCloseVat])});
    if (wide_cur) v.insert(v.end(), {money(s[kFav]), money(s[kUnfav])});
    return v;
  }
};

// Screen 3 adds the currency block. The rate, fav and unfav columns come only when the layout is
// not narrow, and the VAT block only on request. first_amount is the number of id columns, where
// the amounts start.
BalanceLayout balance_layout(const Side& side, char last, int screen, bool narrow, bool vat) {
  BalanceLayout l;
  l.cur = screen == 3;
  l.wide_cur = l.cur && !narrow;
  l.vat = vat;
  l.cols = id_columns(side, last);
  l.first_amount = l.cols.size();
  const std::string paid = word(side, "Incasat", "Platit");
  if (l.cur) {
    l.cols.insert(l.cols.end(), {{"Sold initial", "valuta", kAmount}, {"Facturat", "valuta", kAmount},
                                 {paid, "valuta", kAmount}, {"Sold final", "valuta", kAmount}});
    if (l.wide_cur) l.cols.push_back({"Curs", "final", 9});
  }
  l.cols.insert(l.cols.end(), {{"Sold initial", "lei", kAmount}, {"Facturat", "lei", kAmount}, {paid, "lei", kAmount},
                               {"Sold final", "lei", kAmount}});
  if (vat) {
    l.cols.insert(l.cols.end(), {{"TVA neexig.", "initial", kAmount}, {"TVA neexig.", "facturat", kAmount},
                                 {"TVA", "exigibil", kAmount}, {"TVA neexig.", "final", kAmount}});
  }
  if (l.wide_cur) l.cols.insert(l.cols.end(), {{"Diferente", "favorabile", kAmount}, {"Diferente", "nefavorabile", kAmount}});
  return l;
}

bool balance_list(const Side& side, const Walk& w, int screen, bool narrow, bool vat) {
  const std::string& levels = w.criteria.levels;
  const char last = w.criteria.last();
  const BalanceLayout l = balance_layout(side, last, screen, narrow, vat);
  Sheet sheet(l.cols);
  std::vector<GroupLevel> groups_levels;
  // Only when the last level is D or E do group totals get no blank line after them.
  const bool spaced = last != 'D' && last != 'E';
  // Every level but the last forms a group. The last level's values identify each card's own line.
  for (size_t i = 0; i + 1 < levels.size(); ++i) groups_levels.push_back(group_of(levels[i], spaced));
  Groups groups(sheet, groups_levels, kBalSums, l.first_amount,
                [&l](const std::vector<double>& s, int) { return l.cells(s); });
  each_card(w, groups, [&](const Card& c, const CardSums& s) {
    // These amounts are in BalSum order, so group sums and card cells index them alike.
    const std::vector<double> a = {s.open_cur, s.inv_cur,  s.paid_cur, s.close_cur, s.open_lei,
                                   s.inv_lei,  s.paid_lei, s.close_lei, s.open_vat, s.vat_inv,
                                   s.vat_due,  s.close_vat, s.fav,      s.unfav};
    // The amounts go into all open groups and the grand total before the card's line is printed.
    groups.add(a);
    sheet.cells(joined(id_values(*c.opening, s, last), l.cells(a)));
  });
  ListingSpec spec{side.supplier ? "BALF" : "BALC", word(side, "Balanta clienti", "Balanta furnizori"),
                   word(side, "Balanta clienti", "Balanta furnizori"), {}, l.cur && narrow ? 2 : 10};
  return print_sheet(side, spec, sheet);
}

// --- Overdue amounts by ageing interval ---------------------------------------------------

struct Ageing {
  // Intervals are kept in the order legal::intervals gives them, and only those whose fixed field
  // is nonzero.
  std::vector<legal::Interval> intervals;
  std::string heading(const legal::Interval& i) const {
    const std::string lower = xb::str_number(i.lower, 5, 0);
    // An upper bound of 99999 or more prints blank, so an interval from 91 upward heads as "91-".
    const std::string upper = i.upper >= 99999 ? std::string(5, ' ') : xb::str_number(i.upper, 5, 0);
    return trim(lower) + "-" + trim(upper);
  }
  // slot returns the first interval holding days, with both bounds inclusive, or -1. With
  // overlapping intervals the first one wins. Days in a gap still count as overdue but fill no
  // interval column.
  int slot(double days) const {
    for (size_t i = 0; i < intervals.size(); ++i)
      if (days >= intervals[i].lower && days <= intervals[i].upper) return static_cast<int>(i);
    return -1;
  }
};

Ageing ageing_of(const Side& side) {
  Ageing a;
  // The interval set's code is padded to 12 characters before the lookup.
  const std::string code = side.supplier ? "INT-NEPLA" : "INT-NEINC";
  for (const legal::Interval& i : legal::intervals(xb::text::padr(code, 12)))
    if (i.fixed != 0) a.intervals.push_back(i);
  return a;
}

// The interval amounts follow kRFirstInterval, one per kept interval, so the vector size depends
// on the ageing.
enum RestSum : size_t { kROpen, kRInv, kRPaid, kRClose, kRVat, kROverdue, kRFirstInterval };

// The groups of the levels before F; with two levels or more only their
// totals are printed, the innermost one by its value alone.
std::vector<GroupLevel> overdue_groups(const std::string& levels) {
  // summary holds with two levels or more. Card lines are then not printed, so the innermost
  // group's total serves as its line.
  const bool summary = levels.size() >= 2;
  std::vector<GroupLevel> gl;
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    GroupLevel g = group_of(levels[i], false);
    // The innermost group's total shows its id values alone, like a card line. For example, the
    // partner "C-123" and the trimmed name, or just the value for one-column levels.
    if (summary && i + 2 == levels.size()) {
      const char l = levels[i];
      g.total = [l](const Row& r) {
        const std::vector<std::string> v = id_values(r, CardSums{}, l);
        return " " + (v.size() > 1 ? v[0] + " " + trim(v[1]) : v[0]);
      };
    } else if (summary && i + 3 == levels.size()) {
      g.blank_after_heading = true;
    }
    gl.push_back(g);
  }
  return gl;
}

// The amounts of an invoice card: balances, the VAT part of the closing
// balance, and the overdue balance in its interval.
std::vector<double> overdue_amounts(const CardSums& s, const xb::Date& end, const Ageing& ageing) {
  // Every interval slot but the card's own stays 0, so the group sums split the overdue balance by
  // interval.
  std::vector<double> a(kRFirstInterval + ageing.intervals.size(), 0);
  a[kROpen] = s.open_lei;
  a[kRInv] = s.inv_lei;
  a[kRPaid] = s.paid_lei;
  a[kRClose] = s.close_lei;
  const double base = xb::round_decimal(s.open_lei + s.inv_lei, 2);
  // The VAT share of the closing balance is closing times VAT over lei, both opening plus
  // invoiced. For example, 19 VAT on a base of 119 with a closing of 59.50 gives 9.50. A zero base
  // gives 0.
  a[kRVat] = base == 0 ? 0 : xb::round_decimal((s.open_vat + s.vat_inv) / base * s.close_lei, 2);
  // Days overdue are the end date minus the due date, in day numbers. A card with no due date
  // counts 0.
  const double days = s.due.empty() ? 0 : static_cast<double>(end.jd - s.due.jd);
  // A due date on or after the end date is not overdue. Otherwise the whole closing balance is
  // overdue and goes into its interval; for example, 45 days with intervals 1-30 and 31-60 lands
  // in the second.
  if (days > 0) {
    a[kROverdue] = s.close_lei;
    const int slot = ageing.slot(days);
    if (slot >= 0) a[kRFirstInterval + static_cast<size_t>(slot)] = s.close_lei;
  }
  return a;
}

bool overdue_list(const Side& side, const Walk& w, bool narrow) {
  const std::string& levels = w.criteria.levels;
  // With two levels or more, lines show the innermost group's id columns. With fewer, they show
  // the invoice columns of F.
  const char id_level = levels.size() >= 2 ? levels[levels.size() - 2] : 'F';
  const Ageing ageing = ageing_of(side);
  std::vector<Column> cols = id_columns(side, id_level);
  const size_t first_amount = cols.size();
  cols.insert(cols.end(), {{"Sold initial", "", kAmount}, {"Facturat", "", kAmount},
                           {word(side, "Incasat", "Platit"), "", kAmount}, {"Sold final", "", kAmount}});
  // Narrow drops the VAT and overdue columns, and cells below drops the same two so the cell count
  // matches.
  if (!narrow) cols.insert(cols.end(), {{"din care", "TVA", kAmount}, {"Sold", "restant", kAmount}});
  const size_t first_interval = cols.size();
  for (const legal::Interval& i : ageing.intervals) cols.push_back({ageing.heading(i), "zile", kAmount});
  auto cells = [narrow](const std::vector<double>& s, int) {
    std::vector<std::string> v = {money(s[kROpen]), money(s[kRInv]), money(s[kRPaid]), money(s[kRClose])};
    if (!narrow) v.insert(v.end(), {money(s[kRVat]), money(s[kROverdue])});
    for (size_t i = kRFirstInterval; i < s.size(); ++i) v.push_back(money(s[i]));
    return v;
  };
  Sheet sheet(cols);
  // The spanning heading over the interval columns is set only when there are intervals to span.
  if (!ageing.intervals.empty()) sheet.span_heading(first_interval, "din care restante:");
  Groups groups(sheet, overdue_groups(levels), kRFirstInterval + ageing.intervals.size(), first_amount, cells);
  // With two levels or more the innermost heading is not printed, and its total line stands for
  // the group.
  groups.silent_innermost = levels.size() >= 2;
  each_card(w, groups, [&](const Card& c, const CardSums& s) {
    const std::vector<double> a = overdue_amounts(s, w.criteria.end, ageing);
    groups.add(a);
    if (levels.size() < 2) sheet.cells(joined(id_values(*c.opening, s, id_level), cells(a, 0)));
  });
  ListingSpec spec{side.supplier ? "BALPF" : "BALRC", word(side, "Balanta incasari restante", "Balanta plati restante"),
                   word(side, "Balanta incasari restante", "Balanta plati restante"), {}, 10};
  return print_sheet(side, spec, sheet);
}

}  // namespace

bool cards_balance(const Side& side, bool vat) {
  return with_cards(side, false, [&](const Walk& w, bool narrow) {
    return balance_list(side, w, current_screen(side, w.criteria), narrow, vat);
  });
}

bool cards_overdue(const Side& side) {
  return with_cards(side, true, [&](const Walk& w, bool narrow) { return overdue_list(side, w, narrow); });
}

}  // namespace vd::facfl
