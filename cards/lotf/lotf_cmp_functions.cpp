// The monthly weighted average cost of the stock cards, for the window's
// menu and the scripts.
#include "cards/lotf/lotf_cmp.h"

namespace vd {

namespace {

xb::Value fn_lotf_cmpl(xb::Args&) { return xb::Value(LOTF_CMPL()); }

const xb::FunctionEntry kLotfCmpFunctions[] = {
    {"LOTF_CMPL", fn_lotf_cmpl},
};

}  // namespace

XB_REGISTRATION void register_lotf_cmp_functions(xb::Registry& r) { r.add(kLotfCmpFunctions); }

}  // namespace vd
