// Script adaptors of the module facr_ops.
#include "platform/xbase/runtime.h"

namespace vd {

void register_facr_ops_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
