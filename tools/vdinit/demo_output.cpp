#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart output_demo() { return {}; }

}  // namespace vdinit
