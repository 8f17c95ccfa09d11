/*
 * Declares each documents module's registration function and gathers them in
 * register_documents_functions, which adds every module's function table to one registry. The
 * document-type, journal and account modules come first, then the accounting-entries screens,
 * numbering ranges and posting run.
 */
#include "documents/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_formula_functions(xb::Registry& r);
XB_REGISTRATION void register_template_functions(xb::Registry& r);
XB_REGISTRATION void register_month_functions(xb::Registry& r);
XB_REGISTRATION void register_account_functions(xb::Registry& r);
XB_REGISTRATION void register_tjur_functions(xb::Registry& r);
XB_REGISTRATION void register_tdoc_functions(xb::Registry& r);
XB_REGISTRATION void register_tdoc_rec_functions(xb::Registry& r);
XB_REGISTRATION void register_tdoc_ui_functions(xb::Registry& r);
XB_REGISTRATION void register_tdoc_edit_functions(xb::Registry& r);
XB_REGISTRATION void register_cnts_functions(xb::Registry& r);

// The accounting-entries buffer's screens.
XB_REGISTRATION void register_cexp_functions(xb::Registry& r);
// Numbering ranges.
XB_REGISTRATION void register_x2_functions(xb::Registry& r);

// The posting run.
XB_REGISTRATION void register_cexp_run_functions(xb::Registry& r);

// Each call adds one module's table to the same registry r, in the order written;
// register_formula_functions adds nothing.
XB_REGISTRATION void register_documents_functions(xb::Registry& r) {
  register_formula_functions(r);
  register_template_functions(r);
  register_month_functions(r);
  register_account_functions(r);
  register_tjur_functions(r);
  register_tdoc_functions(r);
  register_tdoc_rec_functions(r);
  register_tdoc_ui_functions(r);
  register_tdoc_edit_functions(r);
  register_cnts_functions(r);

  register_cexp_functions(r);
  register_x2_functions(r);
  register_cexp_run_functions(r);
}

}  // namespace vd
