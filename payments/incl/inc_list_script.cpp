// The script names of the cash listings.
#include "payments/incl/inc_list.h"
#include "platform/xbase/value.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value fn_printreg(Args&) { return Value(INC_PRINTREG()); }
Value fn_printbor(Args&) { return Value(INC_PRINTBOR()); }
// A first argument that is not a string gives mode "", which means the lei-only list.
Value fn_print(Args& a) { return Value(INC_PRINT(a[1].is_string() ? a[1].str() : "")); }
Value fn_repo(Args&) { return Value(INC_REPO()); }
Value fn_sold(Args&) { return Value(INC_SOLD()); }

// JUR_SOLD(dDate, @aTable, @aCurrencies, @aErrors) -> ok.
Value fn_jur_sold(Args& a) {
  xb::Array table;
  std::vector<std::string> currencies, errors;
  const bool ok = JUR_SOLD(a[1].is_date() ? a[1].date() : xb::Date{}, table, currencies, errors);
  xb::Array c, e;
  for (const std::string& s : currencies) c.push_back(Value(s));
  for (const std::string& s : errors) e.push_back(Value(s));
  a.set_ref(2, Value::array(std::move(table)));
  a.set_ref(3, Value::array(std::move(c)));
  a.set_ref(4, Value::array(std::move(e)));
  return Value(ok);
}

// Each script name maps to its wrapper; register_incl_functions adds all six entries to the
// registry.
const xb::FunctionEntry kFunctions[] = {
    {"INC_PRINTREG", fn_printreg}, {"INC_PRINTBOR", fn_printbor}, {"INC_PRINT", fn_print},
    {"INC_REPO", fn_repo},         {"INC_SOLD", fn_sold},         {"JUR_SOLD", fn_jur_sold},
};

}  // namespace

XB_REGISTRATION void register_incl_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
