// The reports program's demo: the VAT journals' layout columns, listings and exports.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremt_listings_demo() { return {}; }

}  // namespace vdinit
