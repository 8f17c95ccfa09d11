// Script adaptors of the module fac_browse.
#include "platform/xbase/runtime.h"

namespace vd {

void register_fac_browse_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
