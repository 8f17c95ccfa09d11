/*
 * Defines the listing registrar, which adds nothing to the registry.
 */
#include "platform/xbase/runtime.h"

namespace vd {

void register_listing_functions(xb::Registry&) {}

}  // namespace vd
