// The listing functions for scripts.
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/print/prtdlg.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Each wrapper passes its script arguments by position from 1 and wraps the bool result in a
// Value.
Value s_inlist(Args& a) { return Value(INLIST(a[1])); }
Value s_list(Args& a) { return Value(X_LIST(a[1], a[2], a[3], a[4])); }
Value s_hflist(Args& a) { return Value(X_HFLIST(a[1], a[2], a[3], a[4])); }
Value s_sellist(Args& a) { return Value(X_SELLIST(a[1], a[2], a[3], a[4], a[5])); }
Value s_hfsellist(Args& a) { return Value(X_HFSELLIST(a[1], a[2], a[3], a[4], a[5])); }
// 80 is the default handed to a.integer for argument 1.
Value s_cheader(Args& a) { return X_CHEADER(static_cast<int>(a.integer(1, 80))); }

Value s_lheaderi(Args& a) {
  std::optional<bool> on;
  // A non-logical first argument leaves `on` empty, so X_LHEADERI is called with no setting.
  if (a[1].is_logical()) on = a[1].logical();
  return Value(X_LHEADERI(on));
}

Value s_printtitle(Args& a) {
  X_PRINTTITLE(a[1], a[2]);
  return Value(true);
}

Value s_print(Args&) { return Value(H_PRINT()); }

// The names scripts call, each matched to its wrapper.
const xb::FunctionEntry kFunctions[] = {
    {"INLIST", s_inlist},         {"X_LIST", s_list},           {"X_HFLIST", s_hflist},
    {"X_SELLIST", s_sellist},     {"X_HFSELLIST", s_hfsellist}, {"X_CHEADER", s_cheader},
    {"X_LHEADERI", s_lheaderi},   {"X_PRINTTITLE", s_printtitle}, {"H_PRINT", s_print},
};

}  // namespace

// Also registers the print-setup functions, so this one call makes both sets available to scripts.
XB_REGISTRATION void register_listing_functions(xb::Registry& r) {
  r.add(kFunctions);
  register_print_setup_functions(r);
}

}  // namespace vd
