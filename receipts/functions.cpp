#include "receipts/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_tran_functions(xb::Registry& r);
XB_REGISTRATION void register_tran_form_functions(xb::Registry& r);
XB_REGISTRATION void register_tran_browse_functions(xb::Registry& r);
XB_REGISTRATION void register_lotm_functions(xb::Registry& r);
XB_REGISTRATION void register_lotm_ops_functions(xb::Registry& r);
XB_REGISTRATION void register_lotm_regs_functions(xb::Registry& r);
XB_REGISTRATION void register_tran_valid_functions(xb::Registry& r);
XB_REGISTRATION void register_lotm_transf_functions(xb::Registry& r);

// Receipt lookups and unpaid summaries.
XB_REGISTRATION void register_tran_lookup_functions(xb::Registry& r);

// Receipt listings and the purchase VAT journal.
XB_REGISTRATION void register_tranp_functions(xb::Registry& r);
// Receipts in import and export packages.
XB_REGISTRATION void register_tranx_functions(xb::Registry& r);

XB_REGISTRATION void register_receipts_functions(xb::Registry& r) {
  register_tran_functions(r);
  register_tran_form_functions(r);
  register_tran_browse_functions(r);
  register_lotm_functions(r);
  register_lotm_ops_functions(r);
  register_lotm_regs_functions(r);
  register_tran_valid_functions(r);
  register_lotm_transf_functions(r);

  register_tran_lookup_functions(r);

  register_tranp_functions(r);
  register_tranx_functions(r);
}

}  // namespace vd
