// Script adaptors of the user-file engine's pick family.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_pick_functions(xb::Registry&) {}

}  // namespace vd
