// The interval functions of the overdue listings: the rows of a function
// become the columns of the listing, and each document's amounts are added
// to the row its overdue days fall in.
#include <algorithm>
#include <cmath>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"
#include "reference/rates/legal.h"
#include "ui/form/block.h"

namespace vd {

namespace {

using xb::Value;

double round2(double v) { return std::round(v * 100) / 100; }

double num_field(dbf::Table& t, const char* name) {
  Value v;
  // A missing field or a failed read counts as 0.
  return t.get(name, &v).ok() && v.is_number() ? v.n() : 0;
}

// Element i (1-based) of row n of an interval list; NIL when out of range.
Value element(const Value& rows, const Value& n, size_t i) {
  const Value& r = rows.deref();
  if (!r.is_array() || !n.deref().is_number()) return {};
  const double k = n.deref().n();
  // An n outside 1 to the number of rows gives NIL. A fractional n is truncated, so 2.7 reads row
  // 2.
  if (!(k >= 1 && k <= static_cast<double>(r.arr().size()))) return {};
  const Value& row = r.arr()[static_cast<size_t>(k) - 1].deref();
  return row.is_array() && row.arr().size() >= i ? row.arr()[i - 1].deref() : Value();
}

}  // namespace

Value FUNI_CITINT(const Value& code) {
  const std::string c = stock::trim(stock::text_of(code));
  // A blank code, or no funi entry in the catalog, gives an empty list rather than an error.
  if (c.empty() || catalog_entry("funi") == 0) return Value::array();
  nl::AreaRestore keep;
  AliasGuard guard({"funi"}, "R");
  dbf::Table* t = guard.ok() ? nl::areas().table(catalog_entry("funi")) : nullptr;
  xb::Array rows;
  if (!t || !t->seek(Value(c), false).ok()) return Value::array();
  // Records sharing the code are read in order from the seek, and the loop ends at the first
  // record with another COD.
  for (; !t->eof() && nl::text_field(*t, "COD") == c; vd::nl::disk_ok(t->skip(1))) {
    const double fixed = num_field(*t, "CFIX");
    // Records with a zero CFIX are left out, so 0 never serves as an interval key.
    if (fixed == 0) continue;
    // Each row holds the key, ARGI and ARGS, then the two sums PUT_X_INT adds into, both started
    // at 0.
    rows.push_back(Value::array({Value::num(fixed, 2), Value::num(num_field(*t, "ARGI"), 2),
                                 Value::num(num_field(*t, "ARGS"), 2), Value::num(0, 2), Value::num(0, 2)}));
  }
  // The sort is stable, so rows with equal keys keep their file order.
  std::stable_sort(rows.begin(), rows.end(), [](const Value& a, const Value& b) { return a.arr()[0].n() < b.arr()[0].n(); });
  return Value::array(std::move(rows));
}

void PUT_X_INT(const Value& func, const Value& rows, const Value& arg, double v1, double v2) {
  if (!rows.deref().is_array()) return;
  std::string err;
  // func, called with arg, gives the key of the row the amounts belong to. A result that is not a
  // number adds nothing.
  const Value fixed = COFCT(func, arg, std::nullopt, &err);
  if (!fixed.is_number()) return;
  for (Value& r : rows.deref().arr()) {
    // The row is changed in place through the reference, so the caller's array holds the new sums.
    Value& row = const_cast<Value&>(r.deref());
    if (!row.is_array() || row.arr().size() < 5 || !row.arr()[0].is_number() || row.arr()[0].n() != fixed.n()) continue;
    // Indexes 3 and 4 are the fourth and fifth elements. Each addend and each sum is rounded to
    // cents: 12.30 plus 1.234 becomes 13.53.
    for (size_t i : {3u, 4u}) {
      const double have = row.arr()[i].is_number() ? row.arr()[i].n() : 0;
      row.arr()[i] = Value::num(round2(have + round2(i == 3 ? v1 : v2)), 2);
    }
    // Only the first row with the key is updated.
    return;
  }
}

namespace {

Value s_funi_citint(xb::Args& a) { return FUNI_CITINT(a[1]); }

Value s_put_x_int(xb::Args& a) {
  PUT_X_INT(a[1], a[2], a[3], a[4].is_number() ? a[4].n() : 0, a[5].is_number() ? a[5].n() : 0);
  return Value();
}

// A print column's value: element 4 or 5 of row n, read when printed.
Value column_block(const Value& rows, const Value& n, size_t i) {
  Value kept_rows = rows.deref(), kept_n = n.deref();
  return native_block([kept_rows, kept_n, i](xb::Runtime&, std::span<Value>) { return element(kept_rows, kept_n, i); },
                      i == 4 ? "{|| aInt[n, 4]}" : "{|| aInt[n, 5]}");
}

Value s_cb_int(xb::Args& a) { return column_block(a[1], a[2], 4); }
Value s_cb_intv(xb::Args& a) { return column_block(a[1], a[2], 5); }

const xb::FunctionEntry kIntervalFunctions[] = {
    {"FUNI_CITINT", s_funi_citint}, {"PUT_X_INT", s_put_x_int}, {"CB_INT", s_cb_int}, {"CB_INTV", s_cb_intv}};

}  // namespace

XB_REGISTRATION void register_interval_functions(xb::Registry& r) { r.add(kIntervalFunctions); }

}  // namespace vd
