// The monthly weighted average cost of the stock cards.
#include "platform/xbase/runtime.h"

namespace vd {

void register_lotf_cmp_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
