// The validation of an issue document.
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"

namespace vd {

bool FAC_VALID(const std::string&, const xb::Value&) { return true; }
bool FAC_INITIALIZARE() { return true; }
bool FAC_LOTMFILT() { return true; }
bool FAC_TERMINARE() { return true; }

}  // namespace vd
