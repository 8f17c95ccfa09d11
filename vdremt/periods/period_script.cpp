// Script adaptors of periods and period files.
#include "platform/xbase/runtime.h"

namespace vd {

void register_period_functions(xb::Registry&) {}

}  // namespace vd
