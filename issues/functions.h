// Registers every script-callable function of the issue documents and
// their lines.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_issues_functions(xb::Registry& r);

}  // namespace vd
