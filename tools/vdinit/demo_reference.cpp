#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart reference_demo() { return {}; }

}  // namespace vdinit
