// Partner cards: listings and the period-end documents.
#include "platform/xbase/runtime.h"

namespace vd {

void register_facf_list_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
