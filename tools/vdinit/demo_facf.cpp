// The partner-card work tables start empty: the first extraction fills them.
#include "cards/facf/facf_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

DemoPart facf_demo() {
  DemoPart part;
  for (const vd::schema::TableLayout* t : vd::schema::card_partner_tables()) part.tables.push_back({t, ""});
  return part;
}

}  // namespace vdinit
