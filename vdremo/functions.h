// The script functions of the second goods program.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

// This program's own versions of names the goods program also defines
// (X_VDREMO, X_FSIMPL, ...), which replace those when it starts.  Only the
// program registers them: every other program keeps the goods program's.
void register_vdremo_own_versions(xb::Registry& r);

}  // namespace vd
