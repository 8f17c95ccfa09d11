// The field editor: OP_CMPS opens the description tables and runs the
// browse of the current kind's fields under its menu bar (CMPS_ALL).
#include "userfiles/fields/fields_editor.h"
#include "userfiles/fields/fields.h"

namespace vd {

namespace cmps {
bool CMPS_CHNGFLDN() { return false; }
}  // namespace cmps

void register_field_editor_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
