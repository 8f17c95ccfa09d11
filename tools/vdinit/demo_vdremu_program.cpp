// The demo: the utility program: its UU utilities.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremu_demo() { return {}; }

}  // namespace vdinit
