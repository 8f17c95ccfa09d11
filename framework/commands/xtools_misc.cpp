// The Windows-only services (OLE automation, the console font) as a Linux
// station has them.
#include "framework/commands/xtools_outside.h"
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

}  // namespace

const xb::FunctionEntry kXtoolsMiscFunctions[] = {
    {"H_CREATEOBJECT", s_createobject},   {"H_OLEEXEC", s_oleexec},
    {"GETCONSOLEFONT", s_getconsolefont}, {"SETCONSOLEFONT", s_setconsolefont},
};

XB_REGISTRATION void register_xtools_misc(xb::Registry& r) { r.add(kXtoolsMiscFunctions); }

}  // namespace vd
