// Script adaptors: the VAT journals' listings and layout export.
#include "platform/xbase/runtime.h"

namespace vd {

void register_jurlist_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
