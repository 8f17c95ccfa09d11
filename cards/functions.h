// Registers every script-callable function of the stock and partner cards.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_cards_functions(xb::Registry& r);

}  // namespace vd
