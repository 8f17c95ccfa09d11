// Script adaptors: printing user-file records through document templates.
#include "platform/xbase/runtime.h"

namespace vd {

void register_tdocprint_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
