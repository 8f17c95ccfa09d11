#include "payments/functions.h"

namespace vd {

// Each module registers its own table of functions.
void register_inc_functions(xb::Registry& r);
void register_inc_browse_functions(xb::Registry& r);
void register_inc_ext_functions(xb::Registry& r);
void register_inc_valid_functions(xb::Registry& r);
void register_inc_form_functions(xb::Registry& r);

// The sheet print.
void register_inc_pfila_functions(xb::Registry& r);

// The cash listings and the purge of old documents.
void register_incl_functions(xb::Registry& r);
void register_purge_functions(xb::Registry& r);
// Cash packages, split totals and spreads.
void register_inc_io_functions(xb::Registry& r);

void register_payments_functions(xb::Registry& r) {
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
