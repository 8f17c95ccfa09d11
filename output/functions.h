// Registers every script-callable function of the output and text tools.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_output_functions(xb::Registry& r);

}  // namespace vd
