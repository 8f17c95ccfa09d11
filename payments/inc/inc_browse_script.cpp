// Script adaptors of the cash register browse.
#include "payments/functions.h"

namespace vd {

void register_inc_browse_functions(xb::Registry&) {}

}  // namespace vd
