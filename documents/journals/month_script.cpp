// Script adaptors of the working month.
#include "documents/journals/month.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A missing or non-date argument becomes an empty date.
xb::Date date_arg(const Args& a, size_t i) { return a[i].is_date() ? a[i].date() : xb::Date{}; }

// Only a logical true selects temporary; any other or missing argument means permanent.
Value fn_op_stat(Args& a) { return Value(OP_STAT(a[1].is_logical() && a[1].logical())); }
Value fn_stat_edit(Args& a) { return Value(STAT_EDIT(a[1].is_logical() && a[1].logical())); }
Value fn_datacurenta(Args&) { return Value(DATACURENTA()); }
Value fn_validluna(Args& a) { return Value(VALIDLUNA(date_arg(a, 1))); }
Value fn_lperarhiva(Args& a) { return Value(LPERARHIVA(date_arg(a, 1))); }

// Arguments 2 and 3 are written back by reference only when the dialog is accepted; on Esc the
// caller's variables are left as they were.
Value fn_getperioada(Args& a) {
  xb::Date month = date_arg(a, 2), day = date_arg(a, 3);
  bool ok = GETPERIOADA(opt_text(a, 1), month, day);
  if (ok) {
    a.set_ref(2, Value(month));
    a.set_ref(3, Value(day));
  }
  return Value(ok);
}

Value fn_getanluna(Args& a) {
  // A non-numeric year or month becomes 0, which GETANLUNA replaces with the start date's.
  int year = a[2].is_number() ? static_cast<int>(a[2].n()) : 0;
  int month = a[3].is_number() ? static_cast<int>(a[3].n()) : 0;
  xb::Date date = date_arg(a, 4);
  bool ok = GETANLUNA(opt_text(a, 1), year, month, date);
  if (ok) {
    a.set_ref(2, Value::num(year));
    a.set_ref(3, Value::num(month));
    a.set_ref(4, Value(date));
  }
  return Value(ok);
}

Value fn_getdata(Args& a) {
  xb::Date date = date_arg(a, 3);
  bool ok = GETDATA(opt_text(a, 1), opt_text(a, 2), date);
  if (ok) a.set_ref(3, Value(date));
  return Value(ok);
}

// Script names mapped to their adaptors; register_month_functions adds the whole table.
const xb::FunctionEntry kMonthFunctions[] = {
    {"OP_STAT", fn_op_stat},         {"STAT_EDIT", fn_stat_edit},   {"DATACURENTA", fn_datacurenta},
    {"VALIDLUNA", fn_validluna},     {"LPERARHIVA", fn_lperarhiva}, {"GETPERIOADA", fn_getperioada},
    {"GETANLUNA", fn_getanluna},     {"GETDATA", fn_getdata},
};

}  // namespace

XB_REGISTRATION void register_month_functions(xb::Registry& r) { r.add(kMonthFunctions); }

}  // namespace vd
