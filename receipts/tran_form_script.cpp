// Script adaptors of the module tran_form.
#include "platform/xbase/runtime.h"

namespace vd {

void register_tran_form_functions(xb::Registry&) {}

}  // namespace vd
