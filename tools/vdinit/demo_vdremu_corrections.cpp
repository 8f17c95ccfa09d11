// The demo: the corrections' general commands.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremu_corrections_demo() { return {}; }

}  // namespace vdinit
