// The functions formula writers call: outside tables and text files, whole-file operations, sums and lookups in other user files, the one-value dialog, date helpers and the formula help menu.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_library_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
