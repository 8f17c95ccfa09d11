/*
 * Registers the month functions: the hook adds nothing to the registry.
 */
#include "platform/xbase/runtime.h"

namespace vd {

void register_month_functions(xb::Registry&) {}

}  // namespace vd
