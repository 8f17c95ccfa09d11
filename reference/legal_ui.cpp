// The maintenance of constants and interval rows.
#include "reference/legal.h"

namespace vd {

void register_legal_ui_functions(xb::Registry&) {}

}  // namespace vd
