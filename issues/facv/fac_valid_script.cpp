// Script adaptors of the validation; the module's registration.
#include "issues/facv/fac_valid.h"

namespace vd {

void register_fac_xf_functions(xb::Registry& r);
void register_fac_print_functions(xb::Registry& r);

namespace {

void register_validation(xb::Registry&) {}

}  // namespace

void register_fac_valid_functions(xb::Registry& r) {
  register_validation(r);
  register_fac_xf_functions(r);
  register_fac_print_functions(r);
}

}  // namespace vd
