// Script adaptors: corrections and recoding.
#include "platform/xbase/runtime.h"

namespace vd {

void register_correction_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
