// Registers every script-callable function of the receipts and stock lots.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_receipts_functions(xb::Registry& r);

}  // namespace vd
