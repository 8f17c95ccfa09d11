// The due-date calculator: a reference date, a number of days and the due
// date, each recomputed from the others, the result typed into the field
// that called it.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "goods/stock/dialog.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"
#include "reference/rates/legal.h"
#include "ui/input/keys.h"

namespace vd {

namespace {

using stock::rt;
using stock::Cell;
using xb::Value;

xb::Date date_in(const Cell& c) { return c->is_date() ? c->date() : xb::Date{}; }
double days_in(const Cell& c) { return c->is_number() ? c->n() : 0; }

// The legal term of payment: customers' for issue documents ("F").
int legal_days(const std::string& kind) {
  std::string err;
  // The error text COFCT fills is never read. Whatever COFCT returns goes through stock::bounded
  // with limits 0 and 99999.
  Value v = COFCT(Value(kind == "F" ? "SCADENTA-C" : "SCADENTA-F"), Value(), std::nullopt, &err);
  return stock::bounded(v, 0, 99999, 0);
}

Value calendar(const Cell& c) {
  return native_block([c](xb::Runtime&, std::span<Value>) {
    Value chosen = stock::call_if_known("H_CALENDAR", {Value(), Value(), *c});
    // Only a non-empty date chosen in the calendar replaces the cell. The block reports true
    // either way, so closing the calendar leaves the field as it was.
    if (chosen.is_date() && !chosen.date().empty()) *c = chosen;
    return Value(true);
  }, "{|| H_CALENDAR()}");
}

Value dependents(const char* name) { return Value::array({variable_block(name)}); }

void set_slot(Value& field, size_t slot, size_t cargo_slot, Value v) {
  // Both slots are 1-based. A nonzero cargo_slot writes into the field's cargo array instead of
  // into the field itself.
  if (cargo_slot) field.arr()[G_CARGO - 1].arr()[cargo_slot - 1] = std::move(v);
  else field.arr()[slot - 1] = std::move(v);
}

}  // namespace

xb::Date CALC_SCADENTA(const std::string& kind, xb::Date ref_date, xb::Date due_date, int top, int left) {
  xb::Runtime::PrivateScope scope(rt());
  // An empty due date starts at the reference date plus the legal term: a reference day number of
  // 1000 with a term of 30 gives a due date of 1030 and 30 days. With an empty reference date, the
  // days start at 0.
  const xb::Date start_due = due_date.empty() ? xb::Date{ref_date.jd + legal_days(kind)} : due_date;
  Cell ref = stock::cell(Value(ref_date)), due = stock::cell(Value(start_due));
  Cell days = stock::cell(Value::num(ref_date.empty() ? 0 : start_due.jd - ref_date.jd));
  auto ref_ok = [ref] { return H_VALID(!date_in(ref).empty(), "Data eronata !"); };
  auto due_ok = [due] { return H_VALID(!date_in(due).empty(), "Data eronata !"); };
  Value f_ref = GETNEW(1, 20, stock::bind(ref), "GETN_DATAREF", "", {}, stock::check(ref_ok), "", calendar(ref));
  Value f_days = GETNEW(3, 20, stock::bind(days), "GETN_NRZILE", "99999", {},
                        stock::check([] { return H_VALRANGE(Value::num(0), Value::num(99999)); }));
  Value f_due = GETNEW(5, 20, stock::bind(due), "GETN_DATASCAD", "", {}, stock::check(due_ok), "", calendar(due));
  // Days follow the due date; the due date follows the reference and days.
  set_slot(f_days, 0, GC_INIT, native_block([=](xb::Runtime&, std::span<Value>) {
             return Value::num(date_in(due).jd - date_in(ref).jd);
           }));
  set_slot(f_due, 0, GC_INIT, native_block([=](xb::Runtime&, std::span<Value>) {
             return Value(xb::Date{date_in(ref).jd + static_cast<int32_t>(days_in(days))});
           }));
  // Editing the reference date or the days refreshes the due-date field, and editing the due date
  // refreshes the days. The dependents find their fields by variable name, which is why the two
  // fields are made private below.
  set_slot(f_ref, 0, GC_DEPENDENTS, dependents("GETN_DATASCAD"));
  set_slot(f_days, 0, GC_DEPENDENTS, dependents("GETN_DATASCAD"));
  set_slot(f_due, 0, GC_DEPENDENTS, dependents("GETN_NRZILE"));
  rt().make_private("GETN_NRZILE", f_days);
  rt().make_private("GETN_DATASCAD", f_due);
  Value items = Value::array({stock::say(1, 1, "Data de referinta:"), f_ref, stock::say(3, 1, "Numar zile:"), f_days,
                              stock::say(5, 1, "Data scadenta:"), f_due});
  // On cancel the due date passed in is returned, not the one computed above.
  if (!stock::run_form(top, left, 10, 32, Value("Calculator scadenta"), items)) return due_date;
  // The chosen date is queued as keystrokes in "zzllaa" form, so it is typed into the field the
  // calculator was called from.
  H_KEYBOARD(Value(H_DTOC(date_in(due), "zzllaa")));
  return date_in(due);
}

namespace {

Value s_calc_scadenta(xb::Args& a) {
  const xb::Date ref = a[2].is_date() ? a[2].date() : xb::Date{};
  const xb::Date due = a[3].is_date() ? a[3].date() : xb::Date{};
  // The limits 14 and 47 keep the 10-row, 32-column form within 24 rows and 79 columns (14 + 10
  // and 47 + 32).
  const int top = stock::bounded(a[4], 0, 14, 6), left = stock::bounded(a[5], 0, 47, 24);
  return Value(CALC_SCADENTA(stock::text_of(a[1]), ref, due, top, left));
}

const xb::FunctionEntry kDueDateFunctions[] = {{"CALC_SCADENTA", s_calc_scadenta}};

}  // namespace

XB_REGISTRATION void register_due_date_functions(xb::Registry& r) { r.add(kDueDateFunctions); }

}  // namespace vd
