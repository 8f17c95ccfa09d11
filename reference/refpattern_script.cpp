#include "platform/xbase/runtime.h"

namespace vd {

void register_refpattern_functions(xb::Registry&) {}

}  // namespace vd
