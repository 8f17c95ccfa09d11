#include "vdremt/functions.h"

namespace vd {

// Each module registers its own table of functions.
void register_period_functions(xb::Registry& r);   // periods and period files
void register_vatjur_functions(xb::Registry& r);   // the VAT journals
void register_statement_functions(xb::Registry& r);  // partner statements
void register_tdocprint_functions(xb::Registry& r);  // user-file records through document templates
void register_jurlist_functions(xb::Registry& r);    // the VAT journals' listings and layout export
void register_jurlegal_functions(xb::Registry& r);   // the VAT journals in their legal printed form
void register_jurxls_functions(xb::Registry& r);     // the VAT journal into a spreadsheet template
void register_vdremt_main_functions(xb::Registry& r);  // the main module's own names
void register_vdremt_own_versions(xb::Registry& r);    // names the goods program defines too

void register_vdremt_functions(xb::Registry& r) {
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
