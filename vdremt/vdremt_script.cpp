// The main module's script adaptors, and the registration of the whole
// program.
#include "vdremt/functions.h"

namespace vd {

void register_vdremt_main_functions(xb::Registry&) {}
void register_vdremt_own_versions(xb::Registry&) {}

void register_vdremt_program(xb::Registry& r) {
  register_vdremt_functions(r);
  register_vdremt_own_versions(r);
}

}  // namespace vd
