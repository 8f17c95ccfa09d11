#include "platform/xbase/runtime.h"

namespace vd {

void register_template_functions(xb::Registry&) {}

}  // namespace vd
