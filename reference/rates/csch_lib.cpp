// The exchange-rate table's layout and lookups.
#include <algorithm>
#include <cmath>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/csch.h"
#include "reference/dict/dict.h"

namespace vd {

namespace schema {

// The primary key is the currency followed by the date in descending order, so within one currency
// the newest row comes first. A soft seek on currency plus a day therefore lands on the newest row
// dated on or before that day.
const TableLayout& csch() {
  // Rates of 100 lei and more are published (per 100 units and for strong
  // currencies): five integer digits.
  static const TableLayout t{"csch", "CSCH", "Cursuri de schimb",
                             {{"MONEDA", 'C', 3, 0}, {"DATAC", 'D', 8, 0}, {"CURS", 'N', 12, 6},
                              {"CURSREV", 'N', 12, 6}, {"ORD", 'C', 3, 0}, {"NB_UPD", 'N', 3, 0}},
                             {{"CSCH", "MONEDA+DESCEND(DTOS(DATAC))"}, {"CSCHD", "DATAC"}},
                             "MONEDA+DESCEND(DTOS(DATAC))"};
  return t;
}

}  // namespace schema

namespace {

// Returns the table open under the alias "csch" in the current runtime, or nullptr when area_of
// reports area 0, meaning the alias is not open.
dbf::Table* csch_table() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.area_of("csch");
  return area ? w.table(area) : nullptr;
}

// A failed read, or a value of the wrong type, gives "" here and 0 in field_number, so callers
// treat it like an empty field.
std::string field_text(dbf::Table* t, const char* f) {
  xb::Value v;
  return t->get(f, &v).ok() && v.is_string() ? v.str() : "";
}

double field_number(dbf::Table* t, const char* f) {
  xb::Value v;
  return t->get(f, &v).ok() && v.is_number() ? v.n() : 0;
}

// Soft-seeks order 1 to the newest row of the currency on or before the date, then walks to older
// rows until one has a nonzero value in the field. For example, with rows on day 9 (rate 0) and
// day 5 (rate 4.97), a query for day 10 returns 4.97 with day 5. On a hit the record stays on the
// found row; when nothing is found, the record is put back.
double rate_in_force(const char* field, const std::string& currency_arg, xb::Date date, xb::Date* rate_date) {
  if (rate_date) *rate_date = {};
  dbf::Table* t = csch_table();
  if (!t || date.empty()) return 0;
  // The code is padded or cut to exactly 3 characters ("US" becomes "US "), matching MONEDA's
  // width, so the key and the comparison on the next lines line up.
  std::string currency = currency_arg.substr(0, 3);
  currency.resize(3, ' ');
  const int order = t->order();
  const uint32_t before = t->recno();
  (void)t->set_order(1);
  (void)t->seek(xb::Value(csch_key(currency, date)), true);
  for (; !t->eof() && field_text(t, "MONEDA") == currency; vd::nl::disk_ok(t->skip(1))) {
    double rate = field_number(t, field);
    // A zero means the rate of this kind was never set on that row, so the older rows are tried.
    if (rate == 0) continue;
    xb::Value d;
    (void)t->get("DATAC", &d);
    if (rate_date && d.is_date()) *rate_date = d.date();
    (void)t->set_order(order);
    return rate;
  }
  (void)t->set_order(order);
  (void)t->go_to(before);
  return 0;
}

}  // namespace

// Builds the same text as the index expression MONEDA+DESCEND(DTOS(DATAC)). Each DTOS character c
// becomes 256-c (the digit '2', value 50, becomes 206), so later dates sort first.
std::string csch_key(const std::string& currency, xb::Date date) {
  std::string key = currency.substr(0, 3);
  key.resize(3, ' ');
  for (char c : date.dtos()) key.push_back(static_cast<char>(256 - static_cast<unsigned char>(c)));
  return key;
}

double VF_CSCHD(const std::string& currency, xb::Date date, xb::Date* rate_date) {
  return rate_in_force("CURS", currency, date, rate_date);
}

double VF_CSCHREV(const std::string& currency, xb::Date date, xb::Date* rate_date) {
  return rate_in_force("CURSREV", currency, date, rate_date);
}

// Cross rate of two rates against the same base, rounded to 6 decimals: rate1 3 and rate2 1 give
// 0.333333. A zero rate1 gives 0 instead of a division by zero.
double CSCH_CALCUL(double rate1, double rate2) {
  if (rate1 == 0) return 0;
  return std::round(rate2 / rate1 * 1e6) / 1e6;
}

// Reads the dictionary rows under the rubric "Moneda      " through an exact seek in order 1. It
// returns an empty list when the dictionary is not open or has no such rubric, and puts back the
// dictionary's order and record afterwards.
std::vector<std::string> CSCH_LISTMONEDE() {
  static const std::string kRubric = "Moneda      ";
  std::vector<std::string> codes;
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.area_of("dict");
  dbf::Table* t = area ? w.table(area) : nullptr;
  if (!t) return codes;
  const int order = t->order();
  const uint32_t before = t->recno();
  (void)t->set_order(1);
  size_t width = 0;
  for ((void)t->seek(xb::Value(kRubric), false); !t->eof() && field_text(t, "RUB") == kRubric;
       vd::nl::disk_ok(t->skip(1))) {
    // The code width comes from the first row's LUNG only, at least 1, and cuts every TERM that
    // follows.
    if (width == 0) width = static_cast<size_t>(std::max(1.0, field_number(t, "LUNG")));
    codes.push_back(field_text(t, "TERM").substr(0, width));
  }
  (void)t->set_order(order);
  (void)t->go_to(before);
  return codes;
}

}  // namespace vd
