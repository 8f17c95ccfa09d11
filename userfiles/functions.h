// Registers every script-callable function of the user-file engine.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_userfiles_functions(xb::Registry& r);

}  // namespace vd
