// The demo: the second goods program: its parameters and simplified mode.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremo_demo() { return {}; }

}  // namespace vdinit
