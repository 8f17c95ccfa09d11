// The script functions of the reports program.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

// The functions only this program has (periods, VAT journals, ...): the
// script console registers them beside the goods program's.
void register_vdremt_functions(xb::Registry& r);

// Everything the program registers at start: the shared families, the
// functions above, and this program's own versions of the names the goods
// program also defines (its identity, status line and access test), which
// replace those.
void register_vdremt_program(xb::Registry& r);

// This program's own versions alone (tests of its modules).
void register_vdremt_own_versions(xb::Registry& r);

}  // namespace vd
