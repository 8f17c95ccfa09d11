// The demo: an update package beside the demo.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremu_update_demo() { return {}; }

}  // namespace vdinit
