#include "issues/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_fac_functions(xb::Registry& r);
XB_REGISTRATION void register_fac_form_functions(xb::Registry& r);
XB_REGISTRATION void register_fac_browse_functions(xb::Registry& r);
XB_REGISTRATION void register_facr_functions(xb::Registry& r);
XB_REGISTRATION void register_facr_ops_functions(xb::Registry& r);
XB_REGISTRATION void register_facr_regs_functions(xb::Registry& r);
XB_REGISTRATION void register_fac_valid_functions(xb::Registry& r);

// The issue lookups.
XB_REGISTRATION void register_fac_lookup_functions(xb::Registry& r);

// Issue listings and the sales VAT journal.
XB_REGISTRATION void register_facp_functions(xb::Registry& r);
// Issue documents in import and export packages.
XB_REGISTRATION void register_facx_functions(xb::Registry& r);

XB_REGISTRATION void register_issues_functions(xb::Registry& r) {
  register_fac_functions(r);
  register_fac_form_functions(r);
  register_fac_browse_functions(r);
  register_facr_functions(r);
  register_facr_ops_functions(r);
  register_facr_regs_functions(r);
  register_fac_valid_functions(r);

  register_fac_lookup_functions(r);

  register_facp_functions(r);
  register_facx_functions(r);
}

}  // namespace vd
