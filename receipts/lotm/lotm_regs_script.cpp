// Script adaptors of the lot registers and the lot pickers.
#include "platform/xbase/runtime.h"
#include "receipts/lotm/lotm_regs.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// opt_place fills top, left and bottom from the leading arguments. The article is argument 4.
lotm_regs::PickArgs pick_args(const Args& a) {
  auto p = xb::opt_place<lotm_regs::PickArgs>(a);
  p.article = opt_text(a, 4);
  return p;
}

// Location and receipt go back through arguments 5 and 6 when passed by
// reference.
Value picked(const Args& a, bool chosen, const std::string& gest, const std::string& nrtran) {
  // After a cancelled pick the reference arguments 5 and 6 are left untouched, so the caller keeps
  // its previous location and receipt.
  if (chosen) {
    a.set_ref(5, Value(gest));
    a.set_ref(6, Value(nrtran));
  }
  return Value(chosen);
}

Value fn_lotm_all(Args& a) { return Value(lotm_regs::LOTM_ALL(opt_text(a, 1))); }

Value fn_hlp_lotmf(Args& a) {
  std::string gest, nrtran;
  const bool chosen = lotm_regs::HLP_LOTMF(pick_args(a), &gest, &nrtran, opt_text(a, 7));
  return picked(a, chosen, gest, nrtran);
}

Value fn_hlp_lotme(Args& a) {
  std::string gest, nrtran;
  // Only an explicit logical false in argument 7 turns typing back off. A missing or non-logical
  // argument leaves it on.
  const bool type_back = !(a[7].is_logical() && !a[7].logical());
  const bool chosen = lotm_regs::HLP_LOTME(pick_args(a), &gest, &nrtran, type_back);
  return picked(a, chosen, gest, nrtran);
}

Value fn_x_hlotdisp(Args& a) { return Value(lotm_regs::X_HLOTDISP(xb::opt_coord(a, 1), xb::opt_coord(a, 2))); }

const xb::FunctionEntry kFunctions[] = {
    {"LOTM_ALL", fn_lotm_all},
    {"HLP_LOTMF", fn_hlp_lotmf},
    {"HLP_LOTME", fn_hlp_lotme},
    {"X_HLOTDISP", fn_x_hlotdisp},
};

}  // namespace

// Makes the four functions callable by name from scripts.
XB_REGISTRATION void register_lotm_regs_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
