#include "userfiles/functions.h"

namespace vd {

// Each family registers its own table of functions.
void register_sal_model_functions(xb::Registry& r);   // descriptors, formulas, record buffer
void register_sal_pick_functions(xb::Registry& r);    // existence tests and pick lists
void register_sal_record_functions(xb::Registry& r);  // the record window
void register_sal_file_functions(xb::Registry& r);    // file window, menus, listings

void register_userfiles_functions(xb::Registry& r) {
  register_sal_model_functions(r);
  register_sal_pick_functions(r);
  register_sal_record_functions(r);
  register_sal_file_functions(r);
}

}  // namespace vd
