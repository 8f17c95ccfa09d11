/*
 * Supplies an XML-export registration hook that adds no functions.
 */
#include "platform/xbase/runtime.h"

namespace vd {

void register_xmlexport_functions(xb::Registry&) {}

}  // namespace vd
