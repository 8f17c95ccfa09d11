// Script adaptors of the user report forms.
#include "platform/xbase/runtime.h"

namespace vd {

void register_repo_functions(xb::Registry&) {}

}  // namespace vd
