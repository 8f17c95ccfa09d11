#include "platform/xbase/runtime.h"

namespace vd {

void register_print_functions(xb::Registry&) {}

}  // namespace vd
