// Script adaptors of the module facr.
#include "platform/xbase/runtime.h"

namespace vd {

void register_facr_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
