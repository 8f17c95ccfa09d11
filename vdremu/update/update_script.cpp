// Script adaptors: the update package.
#include "platform/xbase/runtime.h"

namespace vd {

void register_update_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
