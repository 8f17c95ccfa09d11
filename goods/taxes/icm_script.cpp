// Script adaptors of the module; its functions are added here as they are built.
#include "platform/xbase/runtime.h"

namespace vd {

void register_icm_functions(xb::Registry&) {}

}  // namespace vd
