// Opening a web address.  The station's browser is the installation's
// business: the general command RUND receives {browser, address} in X_1
// and decides how to start it (a text terminal may only show the address).
#include <cstdlib>
#include <string>

#include "framework/commands/gcmd.h"

namespace vd {

namespace {

using xb::Value;

std::string browser() {
  const char* b = std::getenv("H_EXEHTM");
  return b && *b ? std::string(b) : std::string("iexplore");
}

Value s_x_wwwrund(xb::Args& a) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("X_1", Value::array(xb::Array{Value(browser()), Value(a.str(1, ""))}));
  std::string result;
  return Value(GCMD_EXEC("RUND", "", result));
}

const xb::FunctionEntry kFunctions[] = {{"X_WWWRUND", s_x_wwwrund}};

}  // namespace

XB_REGISTRATION void register_wwwrund_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
