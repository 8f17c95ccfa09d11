#include "goods/catalog/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_nomm_functions(xb::Registry& r);
XB_REGISTRATION void register_nomm_browse_functions(xb::Registry& r);
XB_REGISTRATION void register_umgrm_functions(xb::Registry& r);

XB_REGISTRATION void register_catalog_functions(xb::Registry& r) {
  register_nomm_functions(r);
  register_nomm_browse_functions(r);
  register_umgrm_functions(r);
}

}  // namespace vd
