#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart refdata_demo() { return {}; }

}  // namespace vdinit
