#include "goods/stock/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_xstk_functions(xb::Registry& r);

XB_REGISTRATION void register_stocklib_functions(xb::Registry& r) {
  register_xstk_functions(r);
}

}  // namespace vd
