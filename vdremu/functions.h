// The script functions of the utility program.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

// The functions only this program has (checks, corrections, the update
// package): the script console registers them beside the goods program's.
void register_vdremu_functions(xb::Registry& r);

}  // namespace vd
