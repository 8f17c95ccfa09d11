#include "platform/xbase/runtime.h"

namespace vd {

void register_partner_functions(xb::Registry&) {}

}  // namespace vd
