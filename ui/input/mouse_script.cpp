// The mouse functions for scripts.
#include "platform/xbase/runtime.h"
#include "ui/input/mouse.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using ui_args::win;

// With an argument, the cached flag is set first, then the presence is returned.
Value s_mpresent(Args& a) { return Value(a.has(1) ? H_MPRESENT(a.log(1)) : H_MPRESENT()); }
Value s_mstart(Args&) { return Value(H_MSTART()); }
// A missing argument becomes 0, which is not a mouse event.
Value s_mevent(Args& a) { return Value(H_MEVENT(static_cast<int>(a.integer(1, 0)))); }
Value s_mleftdown(Args&) { return Value(H_MLEFTDOWN()); }
Value s_moverw(Args& a) { return Value(H_MOVERW(win(a, 1))); }

// H_MZONE(w, cId, @cText, @nTop, @nLeft, @nBottom, @nRight, @nIndex)
Value s_mzone(Args& a) {
  // A non-string id becomes "", which matches any active zone.
  std::optional<ZoneHit> hit = H_MZONE(win(a, 1), a[2].is_string() ? a.str(2) : std::string());
  // On a miss the reference arguments are left untouched and .F. is returned.
  if (!hit) return Value(false);
  a.set_ref(3, hit->text);
  a.set_ref(4, Value::num(hit->top));
  a.set_ref(5, Value::num(hit->left));
  a.set_ref(6, Value::num(hit->bottom));
  a.set_ref(7, Value::num(hit->right));
  a.set_ref(8, Value::num(hit->index));
  return Value(true);
}

Value s_msetactive(Args& a) {
  std::optional<bool> active;
  // An omitted argument leaves the active flag unchanged, and an omitted index means the zone
  // under the mouse.
  if (a.has(2)) active = a.log(2);
  std::optional<int> index;
  if (a.has(3)) index = static_cast<int>(a.integer(3));
  return Value(H_MSETACTIVE(win(a, 1), active, index));
}

Value s_mexit(Args& a) { return Value(H_MEXIT(win(a, 1))); }
Value s_bld24mzones(Args& a) { return H_BLD24MZONES(a[1], a[2]); }
Value s_row24mzones(Args&) { return Value::num(H_ROW24MZONES()); }

Value s_pmessmzone(Args& a) {
  H_PMESSMZONE(a[1]);
  return {};
}

Value s_movewindow(Args& a) { return Value(H_MOVEWINDOW(win(a, 1), a[2])); }

Value s_readvwk(Args& a) {
  Window w = win(a, 1);
  // An invalid window is rejected through a.fail() before the key reader starts.
  if (!w) a.fail();
  return Value::num(X_READVWK(w, a[2]));
}

// Maps each script function name to its handler. register_mouse_functions adds this table to the
// registry.
const xb::FunctionEntry kMouseFunctions[] = {
    {"H_MPRESENT", s_mpresent},       {"H_MSTART", s_mstart},
    {"H_MEVENT", s_mevent},           {"H_MLEFTDOWN", s_mleftdown},
    {"H_MOVERW", s_moverw},           {"H_MZONE", s_mzone},
    {"H_MSETACTIVE", s_msetactive},   {"H_MEXIT", s_mexit},
    {"H_BLD24MZONES", s_bld24mzones}, {"H_ROW24MZONES", s_row24mzones},
    {"H_PMESSMZONE", s_pmessmzone},   {"H_MOVEWINDOW", s_movewindow},
    {"X_READVWK", s_readvwk},
};

}  // namespace

XB_REGISTRATION void register_mouse_functions(xb::Registry& r) { r.add(kMouseFunctions); }

}  // namespace vd
