// Registers every script-callable function of the cash and bank documents.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_payments_functions(xb::Registry& r);

}  // namespace vd
