// Script adaptors of the browse operations menu and the attached databases;
// functions are added to the table as they are built.
#include "platform/xbase/runtime.h"

namespace vd {

void register_xtools_functions(xb::Registry&) {}

}  // namespace vd
