// The calculation and export formulas of fields (cmpf): their windows under the field form, their form, the packing of export lists and their printed forms.
#include "platform/xbase/runtime.h"

namespace vd {

void register_sal_formulas_functions(xb::Registry& r) { (void)r; }

}  // namespace vd
