// Stock cards: tables, extraction, browses and listings.
#include "platform/xbase/runtime.h"

namespace vd {

void register_lotf_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
