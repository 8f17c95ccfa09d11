// Operations over whole user files and per record, the export run with its per-field formulas, the consolidation and the outside file formats.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_ops_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
