// Registers every script-callable function of package import and export.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_packages_functions(xb::Registry& r);

}  // namespace vd
