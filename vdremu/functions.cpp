#include "vdremu/functions.h"

#include "vdremu/vdremu.h"

namespace vd {

// Each module registers its own table of functions.
void register_check_functions(xb::Registry& r);       // database checks and their report
void register_correction_functions(xb::Registry& r);  // corrections and recoding
void register_update_functions(xb::Registry& r);      // the update package

void register_vdremu_functions(xb::Registry& r) {
  register_check_functions(r);
  register_correction_functions(r);
  register_update_functions(r);
  vdremu::register_utility_main_functions(r);
}

}  // namespace vd
