// Script adaptors of the module lotm_transf.
#include "platform/xbase/runtime.h"
#include "receipts/lotm/lotm_transf.h"

namespace vd {

namespace {

// Each adaptor ignores its script arguments and wraps the module function's result as a script
// value.
xb::Value s_transf(xb::Args&) { return xb::Value(LOTM_TRANSF()); }
xb::Value s_modpvin(xb::Args&) { return xb::Value(LOTM_MODPVIN()); }
xb::Value s_cont(xb::Args&) { return xb::Value(LOTM_CONT()); }

// These names are the ones scripts call, and the registration below adds the whole table.
const xb::FunctionEntry kFunctions[] = {
    {"LOTM_TRANSF", s_transf},
    {"LOTM_MODPVIN", s_modpvin},
    {"LOTM_CONT", s_cont},
};

}  // namespace

XB_REGISTRATION void register_lotm_transf_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
