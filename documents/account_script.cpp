/*
 * Defines an account function registration that leaves the registry unchanged.
 */
#include "platform/xbase/runtime.h"

namespace vd {

void register_account_functions(xb::Registry&) {}

}  // namespace vd
