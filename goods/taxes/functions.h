// Registers every script-callable function of the customs tariff, VAT rates, VAT operation codes and excise.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_taxes_functions(xb::Registry& r);

}  // namespace vd
