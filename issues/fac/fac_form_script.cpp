// Script adaptors of the module fac_form.
#include "platform/xbase/runtime.h"

namespace vd {

void register_fac_form_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
