#include "goods/packages/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_pac_functions(xb::Registry& r);

XB_REGISTRATION void register_packages_functions(xb::Registry& r) {
  register_pac_functions(r);
}

}  // namespace vd
