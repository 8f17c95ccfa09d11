#include "vdremt/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_period_functions(xb::Registry& r);   // periods and period files
XB_REGISTRATION void register_vatjur_functions(xb::Registry& r);   // the VAT journals
XB_REGISTRATION void register_statement_functions(xb::Registry& r);  // partner statements
XB_REGISTRATION void register_tdocprint_functions(xb::Registry& r);  // user-file records through document templates
XB_REGISTRATION void register_jurlist_functions(xb::Registry& r);    // the VAT journals' listings and layout export
XB_REGISTRATION void register_jurlegal_functions(xb::Registry& r);   // the VAT journals in their legal printed form
XB_REGISTRATION void register_jurxls_functions(xb::Registry& r);     // the VAT journal into a spreadsheet template
XB_REGISTRATION void register_vdremt_main_functions(xb::Registry& r);  // the main module's own names
XB_REGISTRATION void register_vdremt_own_versions(xb::Registry& r);    // names the goods program defines too

XB_REGISTRATION void register_vdremt_functions(xb::Registry& r) {
  register_period_functions(r);
  register_vatjur_functions(r);
  register_statement_functions(r);
  register_tdocprint_functions(r);
  register_jurlist_functions(r);
  register_jurlegal_functions(r);
  register_jurxls_functions(r);
  register_vdremt_main_functions(r);
}

}  // namespace vd
