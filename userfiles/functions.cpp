#include "userfiles/functions.h"

namespace vd {

// Each family registers its own table of functions.
void register_sal_model_functions(xb::Registry& r);     // descriptors, formulas, record buffer
void register_sal_pick_functions(xb::Registry& r);      // existence tests and pick lists
void register_sal_record_functions(xb::Registry& r);    // the record window
void register_sal_file_functions(xb::Registry& r);      // file window, menus, listings
void register_sal_fields_functions(xb::Registry& r);    // the field editor over cmps
void register_sal_formulas_functions(xb::Registry& r);  // calculation and export formulas (cmpf)
void register_sal_defs_functions(xb::Registry& r);      // the definitions editor over tfl
void register_sal_ops_functions(xb::Registry& r);       // operations and exports
void register_sal_library_functions(xb::Registry& r);   // the formula writers' library

void register_userfiles_functions(xb::Registry& r) {
  register_sal_model_functions(r);
  register_sal_pick_functions(r);
  register_sal_record_functions(r);
  register_sal_file_functions(r);
  register_sal_fields_functions(r);
  register_sal_formulas_functions(r);
  register_sal_defs_functions(r);
  register_sal_ops_functions(r);
  register_sal_library_functions(r);
}

}  // namespace vd
