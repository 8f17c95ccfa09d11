// The key functions for scripts.
#include <cmath>

#include "platform/xbase/runtime.h"
#include "ui/input/keys.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using ui_args::wait_arg;
using ui_args::win;

// The script integer is narrowed to int.
int code(const Args& a, size_t i) { return static_cast<int>(a.integer(i)); }

Value s_newkey(Args& a) {
  // A first argument that is given but not a number is rejected through a.fail(). A missing first
  // argument goes to H_NEWKEY as it is.
  if (a.has(1) && !a[1].is_number()) a.fail();
  // A help argument that is not a string becomes an empty help text.
  return H_NEWKEY(a[1], a[2].is_string() ? a.str(2) : std::string(), a[3]);
}

Value s_setexitkey(Args& a) { return H_SETEXITKEY(win(a, 1), a[2]); }
Value s_setfunckey(Args& a) { return H_SETFUNCKEY(win(a, 1), a[2]); }
Value s_setglobalkey(Args& a) { return H_SETGLOBALKEY(a[1]); }

Value s_isexitkey(Args& a) {
  Value found;
  bool is = H_ISEXITKEY(win(a, 1), code(a, 2), &found);
  // The by-reference third argument is written on every call, hit or miss. On a miss it gets
  // whatever found holds, which is a default Value unless H_ISEXITKEY set it.
  a.set_ref(3, found);
  return Value(is);
}

Value s_isfunckey(Args& a) {
  Value found;
  bool is = H_ISFUNCKEY(win(a, 1), code(a, 2), &found);
  a.set_ref(3, found);
  return Value(is);
}

Value s_isglobalkey(Args& a) {
  Value found;
  // Global keys belong to no window, so the code is argument 1 and the found key goes back through
  // argument 2.
  bool is = H_ISGLOBALKEY(code(a, 1), &found);
  a.set_ref(2, found);
  return Value(is);
}

Value s_hlpexitkeys(Args& a) { return H_HLPEXITKEYS(win(a, 1)).value(); }
Value s_hlpfunckeys(Args& a) { return H_HLPFUNCKEYS(win(a, 1)).value(); }
Value s_fx(Args& a) { return Value(H_FX(win(a, 1))); }
// A missing argument defaults to true.
Value s_swichglobalkeys(Args& a) { return Value(H_SWICHGLOBALKEYS(a.log(1, true))); }

// A missing second argument defaults to an empty string.
Value s_inkey(Args& a) { return Value::num(H_INKEY(wait_arg(a, 1), a.str(2, ""))); }
Value s_x_inkey(Args& a) { return Value::num(X_INKEY(wait_arg(a, 1), a.str(2, ""))); }
Value s_hb_inkey(Args& a) { return Value::num(HB_INKEY(wait_arg(a, 1))); }
Value s_watchkey(Args& a) { return Value(H_WATCHKEY(a.str(1, ""))); }

Value s_keyboard(Args& a) {
  H_KEYBOARD(a[1]);
  return {};
}

// A missing argument defaults to false for all three beep functions.
Value s_beepkey(Args& a) { return Value(H_BEEPKEY(a.log(1, false))); }
Value s_beepwar(Args& a) { return Value(H_BEEPWAR(a.log(1, false))); }
Value s_beeperr(Args& a) { return Value(H_BEEPERR(a.log(1, false))); }

// Maps each script function name to its handler. register_key_functions adds this table to the
// registry.
const xb::FunctionEntry kKeyFunctions[] = {
    {"H_NEWKEY", s_newkey},           {"H_SETEXITKEY", s_setexitkey},
    {"H_SETFUNCKEY", s_setfunckey},   {"H_SETGLOBALKEY", s_setglobalkey},
    {"H_ISEXITKEY", s_isexitkey},     {"H_ISFUNCKEY", s_isfunckey},
    {"H_ISGLOBALKEY", s_isglobalkey}, {"H_HLPEXITKEYS", s_hlpexitkeys},
    {"H_HLPFUNCKEYS", s_hlpfunckeys}, {"H_FX", s_fx},
    {"H_SWICHGLOBALKEYS", s_swichglobalkeys},
    {"H_INKEY", s_inkey},             {"X_INKEY", s_x_inkey},
    {"HB_INKEY", s_hb_inkey},         {"H_WATCHKEY", s_watchkey},
    {"H_KEYBOARD", s_keyboard},       {"H_BEEPKEY", s_beepkey},
    {"H_BEEPWAR", s_beepwar},         {"H_BEEPERR", s_beeperr},
};

}  // namespace

XB_REGISTRATION void register_key_functions(xb::Registry& r) { r.add(kKeyFunctions); }

}  // namespace vd
