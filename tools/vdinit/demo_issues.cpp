// The demo database's issue documents: invoices, returns and notices with
// their lines drawn from the receipts' stock lots.
#include "issues/fac/fac_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart issues_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::fac(), ""}, {&vd::schema::facr(), ""}};
  return part;
}

}  // namespace vdinit
