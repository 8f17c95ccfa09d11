// Script adaptors of the module lotm_transf.
#include "platform/xbase/runtime.h"

namespace vd {

void register_lotm_transf_functions(xb::Registry&) {}

}  // namespace vd
