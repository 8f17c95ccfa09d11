// Script adaptors of the module fac.
#include "platform/xbase/runtime.h"

namespace vd {

void register_fac_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
