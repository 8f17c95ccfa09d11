// Script adaptors of the module lotm_regs.
#include "platform/xbase/runtime.h"

namespace vd {

void register_lotm_regs_functions(xb::Registry&) {}

}  // namespace vd
