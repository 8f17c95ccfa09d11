// Script adaptors of the module facr_regs.
#include "platform/xbase/runtime.h"

namespace vd {

void register_facr_regs_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
