// The reports program's demo: user-file records printed through a document type's form.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremt_tdoc_demo() { return {}; }

}  // namespace vdinit
