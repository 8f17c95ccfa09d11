// Script adaptors of the user-file engine's filewin family.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_file_functions(xb::Registry&) {}

}  // namespace vd
