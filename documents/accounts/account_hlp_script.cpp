// Script adaptors of the account picker and the chart edits.
#include "documents/accounts/account_hlp.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

std::optional<int> coord(const Args& a, size_t i) {
  return a[i].is_number() ? std::optional<int>(static_cast<int>(a[i].n())) : std::nullopt;
}

Value fn_hlp_cont(Args& a) { return Value(HLP_CONT(coord(a, 1), coord(a, 2), coord(a, 3), a[4])); }

const xb::FunctionEntry kFunctions[] = {
    {"HLP_CONT", fn_hlp_cont},
};

}  // namespace

XB_REGISTRATION void register_account_hlp_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
