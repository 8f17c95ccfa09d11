// Script adaptors of the VAT journals.
#include "platform/xbase/runtime.h"

namespace vd {

void register_vatjur_functions(xb::Registry&) {}

}  // namespace vd
