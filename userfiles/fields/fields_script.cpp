// The field editor over cmps: adding, changing, renaming and closing fields, the restructuring of a user file's table, the bulk flag moves and the field listings.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_fields_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
