#include "platform/xbase/runtime.h"

namespace vd {

void register_viewer_functions(xb::Registry&) {}

}  // namespace vd
