#include "goods/taxes/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_icm_functions(xb::Registry& r);

XB_REGISTRATION void register_taxes_functions(xb::Registry& r) {
  register_icm_functions(r);
}

}  // namespace vd
