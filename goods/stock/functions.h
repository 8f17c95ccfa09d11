// Registers every script-callable function of the stock program library.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_stocklib_functions(xb::Registry& r);

}  // namespace vd
