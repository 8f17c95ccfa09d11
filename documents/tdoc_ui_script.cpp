// Script adaptors of this module; its functions are added to the table as
// they are built.
#include "platform/xbase/runtime.h"

namespace vd {

void register_tdoc_ui_functions(xb::Registry&) {}

}  // namespace vd
