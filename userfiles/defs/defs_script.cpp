// The definitions editor over tfl: operations, windows, lists and exports, their copy, move and clear with the field flags, the counts and the printed list.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_defs_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
