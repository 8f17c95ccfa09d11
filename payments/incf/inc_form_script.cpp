// Script adaptors of the cash document form and its operations.
#include "payments/functions.h"
#include "payments/incf/inc_form.h"

namespace vd {

namespace {

// Passes the first two arguments as logicals (false when omitted) and the third as a string (blank
// when omitted), and returns the value INC_GETS yields.
xb::Value gets(xb::Args& a) {
  return INC_GETS(a.log(1, false), a.log(2, false), a.str(3, "")).value();
}

// Argument 3 is written back by reference with the check's reason: blank when the number is free,
// else "exists", "split exists", "base exists" or "split elsewhere".
xb::Value unrdoc(xb::Args& a) {
  std::string why;
  const bool ok = INC_UNRDOC(a.log(1, false), a.str(2, ""), &why);
  a.set_ref(3, xb::Value(why));
  return xb::Value(ok);
}

xb::Value denum(xb::Args& a) { return xb::Value(INC_DENUM(a.str(1, ""), a.str(2, ""), a.str(3, ""), a.str(4, ""))); }

}  // namespace

XB_REGISTRATION void register_inc_form_functions(xb::Registry& r) {
  r.add("INC_GETS", gets);
  r.add("INC_EDIT", [](xb::Args&) { return xb::Value(INC_EDIT()); });
  r.add("INC_ADD", [](xb::Args&) { return xb::Value(INC_ADD()); });
  r.add("INC_UNRDOC", unrdoc);
  r.add("INC_DENUM", denum);
  r.add("INC_SUM", [](xb::Args&) { return xb::Value(INC_SUM()); });
}

}  // namespace vd
