// Registers every script-callable function of the goods catalogue and the tables around it.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_catalog_functions(xb::Registry& r);

}  // namespace vd
