#include "vdremt/functions.h"

namespace vd {

// Each module registers its own table of functions.
void register_period_functions(xb::Registry& r);   // periods and period files
void register_vatjur_functions(xb::Registry& r);   // the VAT journals
void register_vdremt_main_functions(xb::Registry& r);  // the main module's own names
void register_vdremt_own_versions(xb::Registry& r);    // names the goods program defines too

void register_vdremt_functions(xb::Registry& r) {
  register_period_functions(r);
  register_vatjur_functions(r);
  register_vdremt_main_functions(r);
}

}  // namespace vd
