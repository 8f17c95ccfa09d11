#include "goods/catalog/functions.h"

namespace vd {

// Each module registers its own table of functions.
void register_nomm_functions(xb::Registry& r);
void register_nomm_browse_functions(xb::Registry& r);
void register_umgrm_functions(xb::Registry& r);

void register_catalog_functions(xb::Registry& r) {
  register_nomm_functions(r);
  register_nomm_browse_functions(r);
  register_umgrm_functions(r);
}

}  // namespace vd
