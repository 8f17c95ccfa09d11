// The general-purpose function families every program links, made
// callable by name from scripts, formulas and parameters.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd::program {

void register_families(xb::Registry& r);

}  // namespace vd::program
