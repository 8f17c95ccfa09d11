// Registers every script-callable function of the reference tables and partners.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_reference_functions(xb::Registry& r);

}  // namespace vd
