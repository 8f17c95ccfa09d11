// Script adaptors of printing and posting.
#include "issues/facv/fac_valid.h"

namespace vd {

void register_fac_print_functions(xb::Registry&) {}

}  // namespace vd
