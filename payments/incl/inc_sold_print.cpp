// INC_SOLD: the balances of every cash journal at a date asked in a small
// form, with the problems met written to the station's error file (shown
// when there are any) and the listing of what is valid.
#include <filesystem>
#include <fstream>

#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "output/view/editor.h"
#include "payments/inc/inc_internal.h"
#include "payments/incl/inc_list.h"
#include "payments/incl/inc_list_internal.h"
#include "platform/xbase/file_rights.h"
#include "framework/data/tables.h"
#include "ui/form/form.h"
#include "output/print/lst.h"

namespace vd {

namespace {

using namespace incl;
using xb::Value;

// Slots are 1-based, so slot s is read from element s - 1. Both the row and the cell are
// dereferenced before use.
const Value& at(const Value& r, JurSoldSlot s) { return r.deref().arr()[s - 1].deref(); }
// The typed readers return "", 0 or an empty date when the cell holds another type, so an odd cell
// prints blank instead of failing.
std::string text_at(const Value& r, JurSoldSlot s) { return at(r, s).is_string() ? at(r, s).str() : ""; }
double num_at(const Value& r, JurSoldSlot s) { return at(r, s).is_number() ? at(r, s).n() : 0; }
xb::Date date_at(const Value& r, JurSoldSlot s) { return at(r, s).is_date() ? at(r, s).date() : xb::Date{}; }

// Uses the folder of the catalog entry "tmp" when catalog_entry finds one (non-zero), otherwise
// the system temp directory. The station code in the name gives each station its own error file.
std::string error_file() {
  const int n = catalog_entry("tmp");
  const std::string folder = n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
  return folder + "SLDJRN" + station_file_code() + ".TXT";
}

constexpr const char* kTitle = "SOLDURI JURNALE - LISTA DE ERORI:";

// The file is rewritten on every run, with only the title when there are no errors. The viewer
// opens only when errors exist.
void write_errors(const std::vector<std::string>& errors) {
  std::ofstream out = xb::rights::new_stream(error_file());
  out << "\r\n" << kTitle << "\r\n\r\n";
  for (const std::string& e : errors) out << e << "\r\n";
  out.close();
  if (!errors.empty()) (void)H_VIEWFILE(error_file(), kTitle, 80, 66, "");
}

// Each entry in currencies gets its own value column, in the list's order.
struct Layout {
  std::vector<std::string> currencies;
  bool others = false;  // journals in currencies without a column of their own
};

// The column order here must match the order of cells pushed by journal_row and total_row: five
// fixed columns, one per currency, the optional "(...)" column, then rate, revalued value,
// difference and the after-balance flag.
std::vector<RowColumn> columns_of(const Layout& l, const xb::Date& when) {
  std::vector<RowColumn> c = {{{"Jurn.", ""}, ""},
                              {{"       Denumire jurnal        ", ""}, ""},
                              {{"Nr.fila", ""}, ""},
                              {{"  Data  ", "  sold  "}, ""},
                              {{"  Valoare   ", "   (Lei)    "}, ""}};
  // The header shows only the first three characters of the currency code.
  for (const std::string& m : l.currencies) c.push_back({{"  Valoare   ", "   (" + left(m, 3) + ")    "}, ""});
  if (l.others) c.push_back({{"   Valoare  ", "    (...)   "}, ""});
  // The rate column's second header line is the chosen date.
  c.push_back({{" Curs in", H_DTOC(when, "zz/ll/aa")}, ""});
  c.push_back({{"  Valoare   ", " reevaluata "}, ""});
  c.push_back({{"  Valoare   ", " diferenta  "}, ""});
  c.push_back({{"Inc./Pla ", "dupa sold"}, ""});
  return c;
}

// Sums of a group's journals: lei, each currency, others, revalued.
struct Sums {
  // Indexes: 0 holds lei, 1..n the listed currencies, n+1 the others, and 100 the revalued value.
  // Indexes in between stay 0.
  std::vector<double> v;
  // The vector grows with zeros, so any index can be added first.
  void add(size_t i, double x) {
    if (v.size() <= i) v.resize(i + 1, 0);
    v[i] += x;
  }
};

// Fills one journal's cells and adds each amount to both the group sums and the grand sums.
// Example: with currencies {EUR, USD} and others on, a GBP journal leaves both currency cells
// blank, shows its value under "(...)" and adds it at index 3.
Row journal_row(const Value& r, const Layout& l, Sums& group, Sums& all) {
  Row row;
  const std::string currency = text_at(r, JS_CURRENCY);
  row.cells = {text_at(r, JS_CODE), left(text_at(r, JS_NAME), 30), text_at(r, JS_SHEET),
               H_DTOC(date_at(r, JS_DATE), "zz/ll/aa"), amount(num_at(r, JS_LEI), 12)};
  auto both = [&](size_t i, double x) {
    group.add(i, x);
    all.add(i, x);
  };
  both(0, num_at(r, JS_LEI));
  bool listed = false;
  for (size_t i = 0; i < l.currencies.size(); ++i) {
    const bool mine = currency == l.currencies[i];
    listed = listed || mine;
    row.cells.push_back(mine ? amount(num_at(r, JS_VALUE), 12) : "");
    if (mine) both(1 + i, num_at(r, JS_VALUE));
  }
  if (l.others) {
    // Only a non-empty currency missing from the list goes under "(...)". Lei-only journals, which
    // have an empty currency, leave it blank.
    row.cells.push_back(!listed && !currency.empty() ? amount(num_at(r, JS_VALUE), 12) : "");
    if (!listed && !currency.empty()) both(1 + l.currencies.size(), num_at(r, JS_VALUE));
  }
  // The rate is printed only for currency journals, 8 wide with 4 decimals.
  row.cells.push_back(currency.empty() ? "" : amount(num_at(r, JS_RATE), 8, 4));
  row.cells.push_back(amount(num_at(r, JS_REVALUED), 12));
  row.cells.push_back(amount(num_at(r, JS_DIFFERENCE), 12));
  row.cells.push_back(date_at(r, JS_AFTER).empty() ? "" : "   Da");
  // The revalued value goes to the fixed index 100.
  both(100, num_at(r, JS_REVALUED));
  return row;
}

Row total_row(const std::string& label, Sums& s, const Layout& l) {
  // Adding 0 at index 100 guarantees that v[0] and v[100] exist even for a group that summed
  // nothing.
  s.add(100, 0);
  Row row;
  row.cells = {"", label, "", "", amount(s.v[0], 12)};
  const size_t extra = l.currencies.size() + (l.others ? 1 : 0);
  // Columns never summed print 0. The rate column stays blank, and no cells follow the revalued
  // total.
  for (size_t i = 0; i < extra; ++i) row.cells.push_back(amount(i + 1 < s.v.size() ? s.v[i + 1] : 0, 12));
  row.cells.push_back("");
  row.cells.push_back(amount(s.v[100], 12));
  return row;
}

// Level 2 rows open a group and level 3 rows are journals. Other levels are skipped. Each group
// gets a total row when the next group starts, and after the last one.
void print_balances(const xb::Array& table, const Layout& l, const xb::Date& when) {
  auto rows = std::make_shared<RowListing>();
  Sums all;
  Sums group;
  std::string group_code;
  auto close_group = [&] {
    // No group total is printed before the first level 2 row.
    if (group_code.empty()) return;
    rows->rows.push_back(total_row(" Total: " + trim(group_code), group, l));
    // The sums are reset after printing, so the next group starts from zero.
    group = Sums{};
  };
  for (const Value& r : table) {
    const int level = static_cast<int>(num_at(r, JS_LEVEL));
    if (level == 2) {
      close_group();
      group_code = text_at(r, JS_CODE);
    } else if (level == 3) {
      rows->rows.push_back(journal_row(r, l, group, all));
    }
  }
  close_group();
  rows->rows.push_back(total_row(" TOTAL: MI", all, l));
  PrintPlan plan{"SLDJRN", "Solduri jurnale", {"Solduri jurnale la data de: " + H_DTOC(when, "zz/ll/aaaa")}, false};
  (void)print_rows(rows, row_columns(rows, columns_of(l, when)), plan);
}

}  // namespace

// Returns true on every path. Refusals, Esc and an empty date end without a listing. Errors are
// written before ok is checked, so problems found by JUR_SOLD are shown even when it fails.
bool INC_SOLD() {
  xb::Runtime::PrivateScope scope(nl::rt());
  if (!listing_allowed()) return true;
  // The date dialog of the date listings, with its calendar on F1.
  xb::Date when = inc::working_date();
  if (!GETDATA("SOLDURI JURNALE", "La data: XXXXXXXX", when) || when.empty()) return true;
  xb::Array table;
  std::vector<std::string> currencies, errors;
  const bool ok = JUR_SOLD(when, table, currencies, errors);
  write_errors(errors);
  if (!ok) return true;
  // others starts false and becomes true only if some level 3 row has a currency that is not in
  // the list. The "(...)" column appears only then.
  Layout l{currencies, false};
  for (const Value& r : table) {
    const std::string c = text_at(r, JS_CURRENCY);
    if (num_at(r, JS_LEVEL) == 3 && !c.empty() && std::find(currencies.begin(), currencies.end(), c) == currencies.end())
      l.others = true;
  }
  print_balances(table, l, when);
  return true;
}

}  // namespace vd
