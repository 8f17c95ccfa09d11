// Script adaptors: database checks and their report.
#include "platform/xbase/runtime.h"

namespace vd {

void register_check_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
