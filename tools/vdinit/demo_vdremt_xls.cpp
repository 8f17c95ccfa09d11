// The reports program's demo: the VAT journals' spreadsheet templates.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart vdremt_xls_demo() { return {}; }

}  // namespace vdinit
