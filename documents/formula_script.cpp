/*
 * Provides the formula-function registration hook, which adds nothing.
 */
#include "platform/xbase/runtime.h"

namespace vd {

void register_formula_functions(xb::Registry&) {}

}  // namespace vd
