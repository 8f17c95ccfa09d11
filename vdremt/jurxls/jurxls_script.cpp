// Script adaptors: the VAT journal written into a spreadsheet template.
#include "platform/xbase/runtime.h"

namespace vd {

void register_jurxls_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
