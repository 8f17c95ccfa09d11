// Script adaptors: the VAT journals in their legal printed form.
#include "platform/xbase/runtime.h"

namespace vd {

void register_jurlegal_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
