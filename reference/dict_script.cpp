/*
 * Gives the dictionary a registrar that adds no functions.
 */
#include "platform/xbase/runtime.h"

namespace vd {

void register_dict_functions(xb::Registry&) {}

}  // namespace vd
