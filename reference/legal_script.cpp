#include "platform/xbase/runtime.h"

namespace vd {

void register_legal_functions(xb::Registry&) {}

}  // namespace vd
