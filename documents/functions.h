// Registers every script-callable function of document types, journals and accounting.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_documents_functions(xb::Registry& r);

}  // namespace vd
