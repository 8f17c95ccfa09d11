// Script adaptors of the module tran_valid.
#include "platform/xbase/runtime.h"

namespace vd {

void register_tran_valid_functions(xb::Registry&) {}

}  // namespace vd
