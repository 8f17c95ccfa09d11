#include "payments/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_inc_functions(xb::Registry& r);
XB_REGISTRATION void register_inc_browse_functions(xb::Registry& r);
XB_REGISTRATION void register_inc_ext_functions(xb::Registry& r);
XB_REGISTRATION void register_inc_valid_functions(xb::Registry& r);
XB_REGISTRATION void register_inc_form_functions(xb::Registry& r);

// The sheet print.
XB_REGISTRATION void register_inc_pfila_functions(xb::Registry& r);

// The cash listings and the purge of old documents.
XB_REGISTRATION void register_incl_functions(xb::Registry& r);
XB_REGISTRATION void register_purge_functions(xb::Registry& r);
// Cash packages, split totals and spreads.
XB_REGISTRATION void register_inc_io_functions(xb::Registry& r);

XB_REGISTRATION void register_payments_functions(xb::Registry& r) {
  register_inc_functions(r);
  register_inc_browse_functions(r);
  register_inc_ext_functions(r);
  register_inc_valid_functions(r);
  register_inc_form_functions(r);

  register_inc_pfila_functions(r);

  register_incl_functions(r);
  register_purge_functions(r);
  register_inc_io_functions(r);
}

}  // namespace vd
