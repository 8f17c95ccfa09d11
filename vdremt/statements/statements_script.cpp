// Script adaptors: the partner statements.
#include "platform/xbase/runtime.h"

namespace vd {

void register_statement_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
