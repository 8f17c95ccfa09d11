// Script adaptors of the module lotm.
#include "platform/xbase/runtime.h"

namespace vd {

void register_lotm_functions(xb::Registry&) {}

}  // namespace vd
