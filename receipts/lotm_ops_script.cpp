// Script adaptors of the module lotm_ops.
#include "platform/xbase/runtime.h"

namespace vd {

void register_lotm_ops_functions(xb::Registry&) {}

}  // namespace vd
