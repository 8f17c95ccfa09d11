// The rate listings (CSCH_PRINT, CSCH_PRINTREV).  In order 1 a simple list
// of the rows; in order 2 a sheet of one column per currency of the
// dictionary: the rates in force before the first day, one line per day
// with the rates set that day, and the rates in force on the last day.
#include <algorithm>
#include <map>

#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/commands/htools_dates.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/print/prtdlg.h"
#include "platform/xbase/format.h"
#include "reference/rates/csch.h"
#include "reference/rates/csch_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd::csch {

namespace {

using xb::Value;
namespace detail = ref::detail;

xb::Runtime& rt() { return xb::Runtime::current(); }

// Fills a day's cell for a currency without a row that day; at 9 characters it is as wide as
// rate9's output.
constexpr const char* kNotSet = "    -    ";

// A rate in 9 characters: 6 decimals, fewer when the rate is too large.
std::string rate9(double rate) {
  // str_number fills the field with '*' on overflow, so decimals are dropped one at a time until
  // the value fits. 12345.5 does not fit with 6 decimals ("12345.500000") but fits with 3
  // ("12345.500").
  for (int dec = 6; dec > 0; --dec) {
    std::string s = xb::str_number(rate, 9, dec);
    if (s.find('*') == std::string::npos) return s;
  }
  return xb::str_number(rate, 9, 0);
}

std::string day_text(xb::Date d) { return d.empty() ? std::string(10, ' ') : H_DTOC(d, "aaaa.ll.zz", ' '); }

double rate_of(Kind kind, const std::string& currency, xb::Date day) {
  return kind == Kind::kOperation ? VF_CSCHD(currency, day) : VF_CSCHREV(currency, day);
}

// --- The sheet of order 2 ------------------------------------------------------------

struct Line {
  xb::Date day;                    // empty: a line of rates in force
  std::vector<std::string> cells;  // one per currency
};

// The print blocks build and read this state: build_sheet fills lines, the skip block advances
// current, and the column blocks and rate_cell read lines[current].
struct Sheet {
  Kind kind = Kind::kOperation;
  std::vector<std::string> currencies;
  std::vector<Line> lines;
  size_t current = 0;
};

// One static sheet, so the print job's blocks and the script's CSCH_AFCURS see the same lines.
Sheet& sheet() {
  static Sheet s;
  return s;
}

Line in_force(const Sheet& s, xb::Date day) {
  Line l;
  for (const std::string& c : s.currencies) {
    double r = rate_of(s.kind, c, day);
    // A currency with no rate in force gets 9 blanks, unlike the "-" cell used for a day without a
    // row.
    l.cells.push_back(r == 0 ? std::string(9, ' ') : rate9(r));
  }
  return l;
}

// The rows the listing passes (the table's filter installed), then the
// lookups of the rates in force over the whole table.
void build_sheet(dbf::Table* tb) {
  Sheet& s = sheet();
  s.lines.clear();
  s.current = 0;
  // Keyed by Julian day, so the days come out in ascending order. A second row for the same day
  // and currency overwrites the first.
  std::map<int32_t, std::map<std::string, double>> days;
  for (vd::nl::disk_ok(tb->go_top()); !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
    Value d = detail::field_of(tb, "DATAC"), r = detail::field_of(tb, rate_field(s.kind));
    if (!d.is_date() || d.date().empty() || !r.is_number() || r.n() == 0) continue;
    days[d.date().jd][detail::text_of(tb, "MONEDA")] = r.n();
  }
  // With no usable rows the sheet stays empty, and the print loop ends before its first line.
  if (days.empty()) return;
  // The filter is lifted so the in-force lookups search the whole table, then set back before
  // returning.
  const std::string filter = tb->filter_text();
  (void)tb->set_filter(std::string());
  // With rows on days 100 and 105, the first line holds the rates in force on day 99 and the last
  // those in force on day 105. Both keep an empty day, so their date cell is blank.
  s.lines.push_back(in_force(s, xb::Date{days.begin()->first - 1}));
  for (const auto& [jd, rates] : days) {
    Line l{xb::Date{jd}, {}};
    for (const std::string& c : s.currencies) {
      auto it = rates.find(c);
      l.cells.push_back(it == rates.end() ? kNotSet : rate9(it->second));
    }
    s.lines.push_back(std::move(l));
  }
  s.lines.push_back(in_force(s, xb::Date{days.rbegin()->first}));
  (void)tb->set_filter(filter);
}

// Three header lines: a rule, the text padded or cut to the width, and a rule.
Value heading(const std::string& text, size_t width) {
  std::string line(width, '\xC4');
  std::string t = text;
  t.resize(width, ' ');
  return Value::array({Value(line), Value(t), Value(line)});
}

Value side_column(int width) {
  std::string blank(static_cast<size_t>(width), ' ');
  return H_NEWPCOLUMN(Value::array({Value(blank), Value(blank), Value(blank)}), constant_block(Value("")));
}

Value sheet_columns(const Sheet& s) {
  xb::Array cols;
  // Each column is 10 wide: the date plus one column per currency, centred on 60. With 3
  // currencies the total is 40, with 10 blank on each side; with 5 or more no side columns are
  // added.
  const int total = 10 + 10 * static_cast<int>(s.currencies.size());
  const int left = std::max(0, (60 - total) / 2), right = std::max(0, 60 - total - left);
  if (left > 0) cols.push_back(side_column(left));
  cols.push_back(H_NEWPCOLUMN(heading("   Data   ", 10), native_block([](xb::Runtime&, std::span<Value>) {
    const Sheet& sh = sheet();
    return Value(sh.current < sh.lines.size() ? day_text(sh.lines[sh.current].day) : std::string());
  })));
  for (size_t i = 0; i < s.currencies.size(); ++i)
    cols.push_back(H_NEWPCOLUMN(heading("   " + s.currencies[i], 10), native_block([i](xb::Runtime&, std::span<Value>) {
      return Value(" " + rate_cell(static_cast<int>(i) + 1));
    })));
  if (right > 0) cols.push_back(side_column(right));
  return Value::array(std::move(cols));
}

bool print_sheet(Kind kind, dbf::Table* tb, const Window& browse) {
  Sheet& s = sheet();
  s.kind = kind;
  s.currencies = CSCH_LISTMONEDE();
  // How many 10-wide currency columns fit beside the date, at least 1. A width of 80 or less gives
  // 7; further currencies are left out.
  const size_t fit = static_cast<size_t>(std::max(1, (std::max(X_MAXWIDTH(), 80) - 10) / 10));
  if (s.currencies.size() > fit) s.currencies.resize(fit);
  const char* title = kind == Kind::kOperation ? "Cursuri de schimb operatii" : "Cursuri de schimb reevaluare";
  NewPrintArgs a;
  a.columns = sheet_columns(s);
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(""), Value(title), Value(), Value("")});
  // The sheet is built when the job starts, under the table filter active at that moment.
  a.before = native_block([tb](xb::Runtime&, std::span<Value>) {
    build_sheet(tb);
    return Value(true);
  });
  // The while and skip blocks walk the sheet's lines instead of the table's records.
  a.while_cond = native_block([](xb::Runtime&, std::span<Value>) {
    return Value(sheet().current < sheet().lines.size());
  });
  a.skip = native_block([](xb::Runtime&, std::span<Value>) {
    ++sheet().current;
    return Value(true);
  });
  Value job = H_NEWPRINT("", "CSCH", title, a);
  xb::Runtime::PrivateScope scope(rt());
  detail::make_private("X_OPRINT", job);
  bool done = X_LIST(job, Value(), Value(), browse.value());
  // Clearing the lines makes rate_cell return "" once the printing ends.
  s.lines.clear();
  return done;
}

// --- The simple list of order 1 --------------------------------------------------------

bool print_rows(Kind kind, dbf::Table* tb) {
  xb::Array cols;
  cols.push_back(H_NEWPCOLUMN(heading("        Data        ", 20), native_block([tb](xb::Runtime&, std::span<Value>) {
    Value d = detail::field_of(tb, "DATAC");
    return Value("     " + day_text(d.is_date() ? d.date() : xb::Date{}));
  })));
  const char* head = kind == Kind::kOperation ? "     Curs de schimb operatii    " : "    Curs de schimb reevaluare   ";
  cols.push_back(H_NEWPCOLUMN(heading(head, 32), native_block([tb, kind](xb::Runtime&, std::span<Value>) {
    Value r = detail::field_of(tb, rate_field(kind));
    return Value("      1 " + detail::text_of(tb, "MONEDA") + " = " + rate9(r.is_number() ? r.n() : 0) + " LEI");
  })));
  return X_SELLIST(Value::array(std::move(cols)));
}

}  // namespace

std::string rate_cell(int n) {
  const Sheet& s = sheet();
  // An index out of range, or no line being printed, gives "".
  if (s.current >= s.lines.size() || n < 1 || static_cast<size_t>(n) > s.lines[s.current].cells.size()) return "";
  return s.lines[s.current].cells[static_cast<size_t>(n - 1)];
}

bool print(Kind kind) {
  const ref::RefTable* t = table();
  dbf::Table* tb = t ? detail::table_of(t->alias) : nullptr;
  // Fails when the table is not described, not open or cannot be selected. A denied access test
  // returns true with nothing printed.
  if (!tb || !detail::select_alias(t->alias)) return false;
  xb::Runtime::PrivateScope scope(rt());
  detail::make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  const Value* w = rt().var("X_WFILE");
  const Window browse = Window::from(w ? w->deref() : Value());
  // The order comes from the browse in X_WFILE when there is one, else from the table; order 2
  // prints the sheet.
  const Value order = browse ? browse.slot(W_PARAMS).deref().arr()[FP_ORDER - 1].deref() : Value();
  const int by = order.is_number() ? static_cast<int>(order.n()) : tb->order();
  if (by == 2) return print_sheet(kind, tb, browse);
  // The revaluation list shows only the rows that have such a rate.
  const std::string filter = tb->filter_text();
  if (kind == Kind::kRevaluation)
    (void)tb->set_filter(filter.empty() ? "CURSREV <> 0" : "(" + filter + ") .AND. CURSREV <> 0");
  (void)tb->go_top();
  bool done = print_rows(kind, tb);
  (void)tb->set_filter(filter);
  return done;
}

}  // namespace vd::csch
