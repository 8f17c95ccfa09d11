// The field editor's screens: the browse of a kind's fields under its menu
// bar, the field form and the window of a new code.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_field_editor_functions(xb::Registry& r);

}  // namespace vd
