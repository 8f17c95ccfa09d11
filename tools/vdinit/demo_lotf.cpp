// The stock-card work table of the demo company, in the keyed layout: the
// catalogue key beginning with CHEIE makes the main menu open the keyed
// cards, with their periods, balances and the monthly average cost.
#include "cards/lotf/lotf_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart lotf_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::lotf1(), ""}};
  return part;
}

}  // namespace vdinit
