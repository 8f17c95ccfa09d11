#include "goods/stock/functions.h"

namespace vd {

// Each module registers its own table of functions.
void register_xstk_functions(xb::Registry& r);

void register_stocklib_functions(xb::Registry& r) {
  register_xstk_functions(r);
}

}  // namespace vd
