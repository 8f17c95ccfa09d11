// The reports program's demo: the VAT journals' legal listings.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremt_legal_demo() { return {}; }

}  // namespace vdinit
