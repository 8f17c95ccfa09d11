// The demo: the database checks.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremu_checks_demo() { return {}; }

}  // namespace vdinit
