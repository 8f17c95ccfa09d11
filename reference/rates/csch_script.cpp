// Script adaptors of the exchange rates and the bank's feed.
#include "reference/rates/bnr.h"
#include "reference/rates/csch.h"
#include "platform/xbase/optional_args.h"

namespace vd {

XB_REGISTRATION void register_csch_table(xb::Registry& r);    // csch_table.cpp
XB_REGISTRATION void register_csch_dialogs(xb::Registry& r);  // csch_bnrdlg.cpp

namespace {

using xb::Args;
using xb::Value;

// A non-date argument gives an empty date, which the lookup answers with 0 and an empty rate date.
xb::Date date_arg(const Args& a, size_t i) { return a[i].is_date() ? a[i].date() : xb::Date{}; }
Value date_or_empty(xb::Date d) { return Value(d); }

// VF_CSCHD(currency, date, @rate_date): the third argument receives the date of the row found, and
// the rate returns with 6 decimals.
Value fn_vf_cschd(Args& a) {
  xb::Date when;
  double r = VF_CSCHD(opt_text(a, 1), date_arg(a, 2), &when);
  a.set_ref(3, date_or_empty(when));
  return Value::num(r, 6);
}

Value fn_vf_cschrev(Args& a) {
  xb::Date when;
  double r = VF_CSCHREV(opt_text(a, 1), date_arg(a, 2), &when);
  a.set_ref(3, date_or_empty(when));
  return Value::num(r, 6);
}

// Missing arguments count as 0, so a missing first rate gives 0.
Value fn_calcul(Args& a) { return Value::num(CSCH_CALCUL(a.num(1, 0), a.num(2, 0)), 6); }

Value fn_listmonede(Args&) {
  Value list = Value::array();
  for (const std::string& c : CSCH_LISTMONEDE()) list.arr().push_back(Value(c));
  return list;
}

// The by-reference arguments 2 to 4 are set whatever the outcome, so a caller can read the error
// text after a false result.
Value fn_initbnr(Args& a) {
  xb::Date min, last;
  std::string err;
  bool ok = H_INITBNRCURS(static_cast<int>(a.num(1, 0)), &min, &last, &err);
  a.set_ref(2, Value(min));
  a.set_ref(3, Value(last));
  a.set_ref(4, Value(err));
  return Value(ok);
}

Value fn_getbnrcurs(Args& a) {
  xb::Date pub;
  std::string err;
  double r = H_GETBNRCURS(date_arg(a, 1), opt_text(a, 2), &pub, &err);
  a.set_ref(3, Value(pub));
  a.set_ref(4, Value(err));
  return Value::num(r, 6);
}

Value fn_getbnrreev(Args& a) {
  xb::Date pub;
  std::string err;
  double r = H_GETBNRREEV(opt_text(a, 1), opt_text(a, 2), &pub, &err);
  a.set_ref(3, Value(pub));
  a.set_ref(4, Value(err));
  return Value::num(r, 6);
}

Value fn_getbnrxml(Args& a) {
  std::string text, err;
  bool ok = H_GETBNRXML(opt_text(a, 1), opt_text(a, 2), &text, &err);
  a.set_ref(3, Value(err));
  return Value(ok);
}

const xb::FunctionEntry kCschFunctions[] = {
    {"VF_CSCHD", fn_vf_cschd},         {"VF_CSCHREV", fn_vf_cschrev},     {"CSCH_CALCUL", fn_calcul},
    {"CSCH_LISTMONEDE", fn_listmonede}, {"H_INITBNRCURS", fn_initbnr},     {"H_GETBNRCURS", fn_getbnrcurs},
    {"H_GETBNRREEV", fn_getbnrreev},   {"H_GETBNRXML", fn_getbnrxml},
};

}  // namespace

// Adds the functions above, then the table's and the dialogs' registrations.
XB_REGISTRATION void register_csch_functions(xb::Registry& r) {
  r.add(kCschFunctions);
  register_csch_table(r);
  register_csch_dialogs(r);
}

}  // namespace vd
