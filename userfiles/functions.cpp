#include "userfiles/functions.h"

namespace vd {

// Each family registers its own table of functions.
XB_REGISTRATION void register_sal_model_functions(xb::Registry& r);     // descriptors, formulas, record buffer
XB_REGISTRATION void register_sal_pick_functions(xb::Registry& r);      // existence tests and pick lists
XB_REGISTRATION void register_sal_record_functions(xb::Registry& r);    // the record window
XB_REGISTRATION void register_sal_file_functions(xb::Registry& r);      // file window, menus, listings
XB_REGISTRATION void register_sal_fields_functions(xb::Registry& r);    // the field editor over cmps
XB_REGISTRATION void register_sal_formulas_functions(xb::Registry& r);  // calculation and export formulas (cmpf)
XB_REGISTRATION void register_sal_defs_functions(xb::Registry& r);      // the definitions editor over tfl
XB_REGISTRATION void register_sal_ops_functions(xb::Registry& r);       // operations and exports
XB_REGISTRATION void register_sal_library_functions(xb::Registry& r);   // the formula writers' library

XB_REGISTRATION void register_userfiles_functions(xb::Registry& r) {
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
