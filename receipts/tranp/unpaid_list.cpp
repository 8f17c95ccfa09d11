// The columns and rows of the unpaid and uncollected listings.
#include "receipts/tranp/unpaid_list.h"

#include <algorithm>

#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "goods/stock/stock.h"
#include "output/print/lst.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "reference/rates/csch.h"

namespace vd::unpaid {

namespace {

using rowrep::cents;
using rowrep::Column;
using rowrep::money;
using rowrep::Row;
using xb::Value;
using xb::text::trim;

// The cell indices of a row. Columns point at cells by index, so a row carries every cell and each
// layout shows only some of them. kIntervals is both the count of fixed cells (a row starts with
// that size) and the index of the first ageing cell that spread appends.
enum Cell : size_t {
  kNumber,
  kNumberDate,
  kDoc,
  kDocDate,
  kDue,
  kPartner,
  kTotal,
  kOpen,
  kMark,
  kLater,
  kOpenAfter,
  kDuePart,
  kDays,
  kTotalCur,
  kOpenCur,
  kCurrency,
  kOwnRate,
  kRate,
  kRevalued,
  kDifference,
  kGroupKey,
  kGroupTitle,
  kIntervals
};

// An empty date prints as empty text, not as a formatted blank date.
std::string day(xb::Date d) { return d.empty() ? std::string() : H_DTOC(d, "zz/ll/aa"); }

bool last_day_of_month(xb::Date d) { return !d.empty() && H_LDOM(d) == d; }

// On the last day of a month the rate comes from VF_CSCHREV, on any other day from VF_CSCHD; the
// currency layout's rate heading uses the same test ("Curs reev" or "Curs oper").
double current_rate(const std::string& currency, xb::Date d) {
  return last_day_of_month(d) ? VF_CSCHREV(currency, d) : VF_CSCHD(currency, d);
}

Partner partner_of(const std::string& key) {
  Partner p;
  if (!VF_PART(key, &p)) p.name = "???";
  return p;
}

struct Interval {
  double fixed = 0, first = 0, last = 0;
};

// Each row FUNI_CITINT returns becomes fixed, first and last, from its first three cells; an empty
// code skips the call and gives no intervals.
std::vector<Interval> intervals(const std::string& code) {
  std::vector<Interval> out;
  if (code.empty()) return out;
  const Value rows = FUNI_CITINT(Value(code));
  for (const Value& r : rows.arr()) {
    const xb::Array& a = r.deref().arr();
    out.push_back({a[0].n(), a[1].n(), a[2].n()});
  }
  return out;
}

// The overdue amount in the cell of the interval its days fall in.
void spread(Row& row, const std::string& code, const std::vector<Interval>& list, int days, double amount) {
  // Each interval gets an entry of its three bounds and two zero cells, built fresh for every row
  // so that amounts of earlier rows do not carry over.
  xb::Array fresh;
  for (const Interval& i : list)
    fresh.push_back(Value::array(
        {Value::num(i.fixed, 2), Value::num(i.first, 2), Value::num(i.last, 2), Value::num(0, 2), Value::num(0, 2)}));
  const Value table = Value::array(std::move(fresh));
  PUT_X_INT(Value(code), table, Value::num(days), amount, 0);
  // The amount is read back from cell 3 of each entry, one cell per interval in order, so the
  // appended cells line up with the columns interval_columns adds at kIntervals + i. A zero shows
  // as an empty cell.
  for (size_t i = 0; i < list.size(); ++i) {
    const double v = table.arr()[i].deref().arr()[3].n();
    row.push_back(v != 0 ? money(v) : Value());
  }
}

// A bound of 99999 or more prints empty, so an interval of 91 to 99999 days is headed "91-".
std::string bound(double d) { return d >= 99999 ? std::string() : trim(xb::str_number(d, 6, 0)); }

void interval_columns(std::vector<Column>& c, const std::string& code) {
  const std::vector<Interval> list = intervals(code);
  for (size_t i = 0; i < list.size(); ++i)
    c.push_back({{"din care", bound(list[i].first) + "-" + bound(list[i].last), "zile"},
                 13,
                 rowrep::picture(10),
                 true,
                 kIntervals + i});
}

}  // namespace

// The listed table always comes first; "inc" and "csch" are added only when the catalog has an
// entry for them.
std::vector<std::string> listing_tables(const std::string& alias) {
  std::vector<std::string> names{alias};
  for (const char* other : {"inc", "csch"})
    if (catalog_entry(other) > 0) names.emplace_back(other);
  return names;
}

std::string at_text(xb::Date d) { return "la " + H_DTOC(d, "zz/ll/aaaa"); }

// Rounded to cents, in lei or in the document's currency as the options say.
double unpaid_amount(const Doc& d, const Options& o) {
  return o.lei ? cents(d.total - d.paid) : cents(d.total_cur - d.paid_cur);
}

namespace {

// Which columns appear depends on the options. The number date shows when grouped or overdue; the
// document date is dropped only from an ungrouped lei listing at a date; the partner column is
// dropped when grouped, since the group title carries the partner. Lei layouts return early;
// currency layouts add the currency amounts, then the rates and the lei, revalued and difference
// columns.
std::vector<Column> columns(const Labels& l, const Options& o) {
  const std::string m = rowrep::picture(10), rate = "@Z 99999.999999";
  std::vector<Column> c{{{l.number_head}, 6, "", false, kNumber}};
  if (o.grouped || o.mode == Mode::kOverdue) c.push_back({{"Data"}, 8, "", false, kNumberDate});
  c.push_back({{"Document"}, 20, "", false, kDoc});
  if (o.grouped || o.mode != Mode::kAtDate || !o.lei) c.push_back({{"Data doc"}, 8, "", false, kDocDate});
  if (o.mode == Mode::kOverdue) c.push_back({{"Scadenta"}, 8, "", false, kDue});
  if (!o.grouped) c.push_back({{l.partner_head}, 24, "", false, kPartner});
  const std::string open = "Valoare " + l.open_word;
  if (o.lei) {
    c.push_back({{"Total", "document"}, 13, m, true, kTotal});
    if (o.mode == Mode::kOverdue) {
      c.push_back({{open, "la scadenta"}, 13, m, true, kOpen});
      // In lei the ageing columns follow the open amount at the due date.
      interval_columns(c, o.intervals_code);
    } else if (o.mode == Mode::kNow) {
      c.push_back({{open}, 13, m, true, kOpen});
      c.push_back({{"Din care scadent", at_text(o.date)}, 13, m, true, kDuePart});
      c.push_back({{"Zile", "intirz."}, 6, "@Z 99999", false, kDays});
    } else {
      c.push_back({{open, at_text(o.date)}, 13, m, true, kOpen});
      c.push_back({{"!"}, 1, "", false, kMark});
      c.push_back({{l.later_word, "ulterioare"}, 13, m, true, kLater});
      c.push_back({{open, "acum"}, 13, m, true, kOpenAfter});
      c.push_back({{"Din care scadent", at_text(o.date)}, 13, m, true, kDuePart});
      c.push_back({{"Zile", "intirz."}, 6, "@Z 99999", false, kDays});
    }
    return c;
  }
  const std::string rate_head = last_day_of_month(o.date) ? "Curs reev" : "Curs oper";
  c.push_back({{"Total", "valuta"}, 13, rowrep::picture(10), false, kTotalCur});
  c.push_back({{open, "valuta"}, 13, rowrep::picture(10), false, kOpenCur});
  // In currency the ageing columns follow the open currency amount, matching the amount rows()
  // spreads.
  if (o.mode == Mode::kOverdue) interval_columns(c, o.intervals_code);
  c.push_back({{"Mon"}, 3, "", false, kCurrency});
  c.push_back({{"Curs", "document"}, 13, rate, false, kOwnRate});
  c.push_back({{rate_head, H_DTOC(o.date, "zz/ll/aaaa")}, 13, rate, false, kRate});
  c.push_back({{open, "lei"}, 13, m, true, kOpen});
  c.push_back({{"Valoare", "reevaluata"}, 13, m, true, kRevalued});
  c.push_back({{"Diferenta"}, 13, m, true, kDifference});
  return c;
}

}  // namespace

rowrep::Report report(const Labels& l, const Options& o, const std::string& list_code, const std::string& title,
                      const std::vector<std::string>& headings) {
  rowrep::Report r;
  r.list_code = list_code;
  r.title = title;
  r.headings = headings;
  r.columns = columns(l, o);
  // Rows break on the partner key (kGroupKey), and each group is titled with the prefix plus the
  // row's kGroupTitle.
  if (o.grouped) {
    const std::string prefix = l.group_title;
    r.groups.push_back(
        {kGroupKey, [prefix](const Row& row) { return prefix + row[kGroupTitle].str(); }, l.group_total});
  }
  return r;
}

std::vector<Row> rows(std::vector<Doc> docs, const Options& o) {
  // A stable sort by partner, then by number date, puts each partner's rows together and keeps the
  // input order of ties.
  if (o.grouped)
    std::stable_sort(docs.begin(), docs.end(), [](const Doc& a, const Doc& b) {
      return a.partner != b.partner ? a.partner < b.partner : a.number_date < b.number_date;
    });
  // The intervals are read once per listing, and only for the overdue mode.
  const std::vector<Interval> list = intervals(o.mode == Mode::kOverdue ? o.intervals_code : "");
  std::vector<Row> out;
  for (const Doc& d : docs) {
    // The overdue listing clamps overpaid (negative) amounts to zero; the other modes keep them,
    // so they can show credits.
    double open = cents(d.total - d.paid), open_cur = cents(d.total_cur - d.paid_cur);
    if (o.mode == Mode::kOverdue) open = std::max(open, 0.0), open_cur = std::max(open_cur, 0.0);
    const double shown = o.lei ? open : open_cur;
    // Documents with nothing open in the listing's currency are left out. An overdue row also
    // needs a due date strictly before the listing date: due on the 10th and listed on the 15th
    // gives 5 days, while due on the 15th itself is not overdue.
    if (shown == 0) continue;
    const bool due = !d.due.empty() && d.due < o.date;
    if (o.mode == Mode::kOverdue && (!due || shown <= 0)) continue;
    const int days = due ? static_cast<int>(o.date.jd - d.due.jd) : 0;
    const Partner p = partner_of(d.partner);
    // Lei listings look up no rate; the rate of 0 makes the revalued value 0.
    const double rate = o.lei ? 0 : current_rate(d.currency, o.date);
    const double revalued = cents(open_cur * rate);
    Row r(kIntervals);
    r[kNumber] = Value(d.number), r[kNumberDate] = Value(day(d.number_date)), r[kDoc] = Value(trim(d.doc));
    r[kDocDate] = Value(day(d.doc_date)), r[kDue] = Value(day(d.due));
    // Name and locality are trimmed, joined by one space and cut to the 24 characters of the
    // partner column.
    r[kPartner] = Value(trim(trim(p.name) + " " + trim(p.locality)).substr(0, 24));
    r[kTotal] = money(d.total), r[kOpen] = money(open);
    // "!" marks a document whose own paid amount disagrees, in cents, with the cash documents:
    // stored 100.00 against 60.00 paid plus 30.00 paid later gives "!".
    r[kMark] = Value(cents(d.stored_paid) != cents(d.paid + d.paid_later) ? "!" : " ");
    // What stays open after the later payments: open 500.00 less 200.00 paid later leaves 300.00.
    r[kLater] = money(d.paid_later), r[kOpenAfter] = money(open - d.paid_later);
    r[kDuePart] = money(due ? open : 0);
    r[kDays] = days > 0 ? Value::num(days) : Value();
    r[kTotalCur] = money(d.total_cur), r[kOpenCur] = money(open_cur), r[kCurrency] = Value(d.currency);
    // The document's own rate is open lei over open currency, to 6 decimals, e.g. 4975.00 /
    // 1000.00 = 4.975; with no currency open it is 0, which also avoids dividing by zero.
    r[kOwnRate] = Value::num(open_cur == 0 ? 0 : xb::round_decimal(open / open_cur, 6), 6);
    r[kRate] = Value::num(rate, 6), r[kRevalued] = money(revalued), r[kDifference] = money(revalued - open);
    r[kGroupKey] = Value(d.partner);
    r[kGroupTitle] = Value(trim(d.partner) + "-" + trim(p.name) + "-" + trim(p.locality));
    // The spread amount is the one shown, in lei or in currency.
    if (o.mode == Mode::kOverdue) spread(r, o.intervals_code, list, days, shown);
    out.push_back(std::move(r));
  }
  return out;
}

// Without the cash table the document is left as it was.
void add_cash(const std::string& number, char part, const std::string& cash_kind, xb::Date until, Doc& d) {
  using nl::text_of;
  dbf::Table* inc = nl::table_of("inc");
  if (!inc) return;
  // The key is the number padded to 6 characters plus the part letter, matched against NRFAC +
  // TIPFACT in order 3; seek lands on the first match, and the loop ends at the first record with
  // another key.
  const std::string key = xb::text::padr(number, 6) + part;
  (void)inc->set_order(3);
  (void)inc->seek(Value(key), true);
  for (; !inc->eof() && text_of(inc, "NRFAC") + text_of(inc, "TIPFACT") == key; vd::nl::disk_ok(inc->skip(1))) {
    // Deleted records, other cash kinds and records whose STARE has no "V" are passed over.
    if (inc->deleted() || text_of(inc, "TIPIP") != cash_kind || text_of(inc, "STARE").find('V') == std::string::npos)
      continue;
    // Up to the date inclusive a cash document adds its SUMAREV to the total and counts as paid; a
    // later one counts only as paid later.
    if (rowrep::date(inc, "DATA") <= until) {
      d.total += rowrep::num(inc, "SUMAREV");
      d.paid_cur += rowrep::num(inc, "SUMAVAL");
      d.paid += rowrep::num(inc, "SUMAFAC");
    } else {
      d.paid_later += rowrep::num(inc, "SUMAFAC");
    }
  }
}

bool print(const Labels& l, const Options& o, const std::string& code, const std::string& title,
           const std::string& heading, const std::string& alias,
           const std::function<std::vector<rowrep::Row>(const Options&, bool)>& collect, bool rebuild) {
  // The options are copied into the callback, so the rows are built from the options as they stand
  // now.
  const rowrep::Report r = report(l, o, code, title, {heading});
  return rowrep::list_rows(
      r, [&collect, o, rebuild] { return collect(o, rebuild); }, rowrep::current_browse(alias));
}

void run(const std::string& alias, const std::function<void(bool grouped)>& body) {
  // The private variables stay scoped for the whole listing, body included.
  xb::Runtime::PrivateScope scope(nl::rt());
  if (!listing_allowed()) return;
  const bool grouped = grouped_by_partner(alias);
  // The tables open in "S" mode, and the guard stays in place until body returns.
  AliasGuard open(AliasList(listing_tables(alias)), "S");
  if (!open.ok() || !nl::select_alias(alias)) return;
  body(grouped);
}

std::string money_word(bool lei, bool upper) { return lei ? (upper ? "LEI" : "lei") : (upper ? "VALUTA" : "valuta"); }

bool grouped_by_partner(const std::string& alias) {
  // Order 3 of the browse means partner order; without a browse the table's own order is used, or
  // 0 when the alias has no table.
  constexpr int kByPartner = 3;
  dbf::Table* t = nl::table_of(alias);
  return rowrep::browse_order(rowrep::current_browse(alias), t ? t->order() : 0) == kByPartner;
}

// An empty date means the listing now, at the current date; any date gives the listing at that
// date.
Options open_options(bool lei, const xb::Date& until, bool grouped) {
  Options o;
  o.lei = lei;
  o.mode = until.empty() ? Mode::kNow : Mode::kAtDate;
  o.date = until.empty() ? DATACURENTA() : until;
  o.grouped = grouped;
  return o;
}

Options overdue_options(bool lei, const xb::Date& until, const std::string& type, const std::string& intervals,
                        bool grouped) {
  Options o;
  o.lei = lei;
  o.mode = Mode::kOverdue;
  o.date = until;
  // Only type "2" is the quick list; any other type rebuilds the amounts.
  o.quick = type == "2";
  o.intervals_code = intervals;
  o.grouped = grouped;
  return o;
}

void list_open(const Side& s, bool lei) {
  run(s.alias, [&s, lei](bool grouped) {
    xb::Date until;
    const std::string what = "FACTURI " + xb::text::upper_ascii(s.verb) + " IN " + money_word(lei, true) + " SI " +
                             xb::text::upper_ascii(s.state);
    // Cancelling the date dialog ends the listing with nothing printed.
    if (!GETDATA(what, "Pina la data: XXXXXXXX (inclusiv)", until)) return;
    (void)nl::select_alias(s.alias);  // the listing walks the selected table
    const Options o = open_options(lei, until, grouped);
    std::string heading = "Facturi " + s.verb + " in " + money_word(lei, false) + " si " + s.state;
    if (!until.empty()) heading += " pina la " + H_DTOC(until, "zz/ll/aaaa");
    (void)print(*s.labels, o, s.open_code, "Facturi in " + money_word(lei, false) + " " + s.state, heading, s.alias,
                s.collect, !until.empty());
  });
}

void list_overdue(const Side& s, bool lei) {
  run(s.alias, [&s, lei](bool grouped) {
    // The dialog starts from today and list type "1".
    xb::Date until = DATACURENTA();
    std::string type = "1";
    const std::string what = "FACTURI " + xb::text::upper_ascii(s.verb) + " IN " + money_word(lei, true) + " SI " +
                             xb::text::upper_ascii(s.state) + " LA SCADENTA";
    if (!GETDATATIPL(s.kind, what, until, type)) return;
    (void)nl::select_alias(s.alias);
    const Options o = overdue_options(lei, until, type, s.intervals, grouped);
    std::string heading = "Facturi " + s.verb + " in " + money_word(lei, false) + " si " + s.state +
                          " la scadenta pina la " + H_DTOC(until, "zz/ll/aaaa");
    if (o.quick) heading += " (lista rapida pe baza sumelor " + s.state + " din " + s.quick_source + ")";
    (void)print(*s.labels, o, s.overdue_code, "Facturi in " + money_word(lei, false) + " " + s.state + " la scadenta",
                heading, s.alias, s.collect, !o.quick);
  });
}

}  // namespace vd::unpaid
