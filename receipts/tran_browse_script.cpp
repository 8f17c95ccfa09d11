// Script adaptors of the module tran_browse.
#include "platform/xbase/runtime.h"

namespace vd {

void register_tran_browse_functions(xb::Registry&) {}

}  // namespace vd
