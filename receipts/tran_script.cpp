// Script adaptors of the module tran.
#include "platform/xbase/runtime.h"

namespace vd {

void register_tran_functions(xb::Registry&) {}

}  // namespace vd
