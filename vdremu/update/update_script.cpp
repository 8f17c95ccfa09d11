// Script adaptors: the update package.
#include "platform/xbase/runtime.h"
#include "vdremu/update/update.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// X_UUP(file, @text)
Value s_x_uup(Args& a) {
  std::string text;
  const bool ok = a[1].is_string() && vdremu::X_UUP(a.str(1), text);
  if (ok) a.set_ref(2, Value(text));
  return Value(ok);
}

// UP_DOWNL_UPACK(source, target, [mode], [@error]); mode "u" unless given.
Value s_up_downl_upack(Args& a) {
  std::string error;
  const bool ok = vdremu::UP_DOWNL_UPACK(a.str(1, ""), a.str(2, ""), a[3].is_string() ? a.str(3) : "u", error);
  a.set_ref(4, Value(error));
  return Value(ok);
}

Value s_x_update(Args&) { return Value(vdremu::X_UPDATE()); }

const xb::FunctionEntry kFunctions[] = {
    {"X_UUP", s_x_uup},
    {"UP_DOWNL_UPACK", s_up_downl_upack},
    {"X_UPDATE", s_x_update},
};

}  // namespace

XB_REGISTRATION void register_update_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
