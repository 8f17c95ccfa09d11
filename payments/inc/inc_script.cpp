// Script adaptors of the cash documents' records.
#include "payments/functions.h"

namespace vd {

void register_inc_functions(xb::Registry&) {}

}  // namespace vd
