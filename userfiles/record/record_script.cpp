// Script adaptors of the user-file engine's record family.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_record_functions(xb::Registry&) {}

}  // namespace vd
