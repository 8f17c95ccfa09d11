// Script adaptors of the catalogue's entry, browse, recalculations,
// listings and pick lists.
#include <algorithm>
#include <optional>

#include "goods/catalog/nomm_browse.h"
#include "goods/catalog/nomm_pick.h"
#include "goods/catalog/nomm_print.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Builds the pick-list arguments shared by HLP_NOMM and HLP_NOMME. xb::opt_place fills the rest of
// PickArgs, then the fifth and sixth script arguments are added.
nomm::PickArgs pick_args(const Args& a) {
  auto p = xb::opt_place<nomm::PickArgs>(a);
  // Entry is on only when the fifth argument is a logical true. A missing or non-logical value
  // leaves it off.
  p.enter = a[4].is_logical() && a[4].logical();
  p.price_cols = opt_text(a, 5);
  return p;
}

Value fn_op_nomm(Args& a) { return Value(nomm::OP_NOMM(opt_text(a, 1), opt_text(a, 2))); }
Value fn_nomm_all(Args& a) { return Value(nomm::NOMM_ALL(opt_text(a, 1))); }
// The listing kind is clamped to 1..3, so 0 gives 1 and 7 gives 3. A non-numeric argument gives 1.
Value fn_nomm_print(Args& a) {
  const int kind = a[1].is_number() ? std::clamp(xb::to_int(a[1].n()), 1, 3) : 1;
  return Value(nomm::NOMM_PRINT(kind));
}
Value fn_hlp_nomm(Args& a) { return Value(nomm::HLP_NOMM(pick_args(a))); }
Value fn_hlp_nomme(Args& a) { return Value(nomm::HLP_NOMME(pick_args(a))); }

// The names under which the five adaptors are registered with the script runtime.
const xb::FunctionEntry kFunctions[] = {
    {"OP_NOMM", fn_op_nomm},       {"NOMM_ALL", fn_nomm_all},     {"NOMM_PRINT", fn_nomm_print},
    {"HLP_NOMM", fn_hlp_nomm},     {"HLP_NOMME", fn_hlp_nomme},
};

}  // namespace

XB_REGISTRATION void register_nomm_browse_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
