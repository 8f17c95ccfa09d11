// Web addresses through the site's "RUND" command, and the Windows-only
// services (OLE automation, the console font) as a Linux station has them.
#include <cstdlib>

#include "framework/commands/gcmd.h"
#include "framework/commands/xtools.h"
#include "framework/session/prompts.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

const char* const kWindowsOnly = "Pentru aceasta operatie utilizati versiunea Windows a programului !";

Value windows_only() {
  prompt::error(kWindowsOnly, 0);
  return Value(false);
}

Value s_createobject(Args& a) {
  a.set_ref(2, Value());
  return windows_only();
}

Value s_oleexec(Args&) { return windows_only(); }

// The terminal emulator owns the font: the answer has the Windows shape
// with nothing known in it, and a change is refused.
Value s_getconsolefont(Args&) {
  Value size = Value::array({Value::num(0), Value::num(0)});
  return Value::array({Value::num(0), size, Value::num(0), Value::num(0), Value("")});
}

Value s_setconsolefont(Args&) { return Value(false); }

Value s_wwwrund(Args& a) {
  X_WWWRUND(a.str(1, ""));
  return Value();
}

}  // namespace

void X_WWWRUND(const std::string& url) {
  xb::Runtime& rt = xb::Runtime::current();
  const char* b = std::getenv("H_EXEHTM");
  std::string browser = b && *b ? b : "iexplore";
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("X_1", Value::array({Value(browser), Value(url)}));
  std::string result;
  GCMD_EXEC("RUND", "", result);
}

const xb::FunctionEntry kXtoolsMiscFunctions[] = {
    {"H_CREATEOBJECT", s_createobject},   {"H_OLEEXEC", s_oleexec},
    {"GETCONSOLEFONT", s_getconsolefont}, {"SETCONSOLEFONT", s_setconsolefont},
    {"X_WWWRUND", s_wwwrund},
};

void register_xtools_misc(xb::Registry& r) { r.add(kXtoolsMiscFunctions); }

}  // namespace vd
