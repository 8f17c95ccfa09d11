// The demo database's goods catalogue and stock lots.
#include "goods/catalog/nomm_schema.h"
#include "receipts/lotm_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart goods_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::nomm(), ""}, {&vd::schema::lotm(), ""}};
  return part;
}

}  // namespace vdinit
