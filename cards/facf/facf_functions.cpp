// Partner cards: tables, extraction and browses.
#include "platform/xbase/runtime.h"

namespace vd {

void register_facf_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
