#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart documents_demo() { return {}; }

}  // namespace vdinit
