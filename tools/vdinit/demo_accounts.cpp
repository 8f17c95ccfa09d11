#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart accounts_demo() { return {}; }

}  // namespace vdinit
