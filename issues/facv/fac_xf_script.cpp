// Script adaptors of the XF_ variables and functions.
#include "issues/facv/fac_valid.h"

namespace vd {

void register_fac_xf_functions(xb::Registry&) {}

}  // namespace vd
