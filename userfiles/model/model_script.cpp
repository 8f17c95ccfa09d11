// Script adaptors of the user-file engine's model family.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_model_functions(xb::Registry&) {}

}  // namespace vd
