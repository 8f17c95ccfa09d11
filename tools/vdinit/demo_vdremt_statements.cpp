// The reports program's demo: customer and supplier statements.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremt_statements_demo() { return {}; }

}  // namespace vdinit
