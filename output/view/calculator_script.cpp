// Script adaptors of the calculator.
#include "platform/xbase/runtime.h"

namespace vd {

void register_calculator_functions(xb::Registry&) {}

}  // namespace vd
