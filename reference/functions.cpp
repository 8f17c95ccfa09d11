/*
 * Declares each reference module's registrar and calls them all against one registry in a fixed
 * order, so a single call to register_reference_functions makes every module's script functions
 * callable. The general-command editor's registrar is kept apart from the module list and runs
 * after all of them.
 */
#include "reference/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_refpattern_functions(xb::Registry& r);
XB_REGISTRATION void register_partner_functions(xb::Registry& r);
XB_REGISTRATION void register_dict_functions(xb::Registry& r);
XB_REGISTRATION void register_legal_functions(xb::Registry& r);
XB_REGISTRATION void register_csch_functions(xb::Registry& r);
XB_REGISTRATION void register_d394t_functions(xb::Registry& r);
XB_REGISTRATION void register_tvaiws_functions(xb::Registry& r);
XB_REGISTRATION void register_geo_functions(xb::Registry& r);
XB_REGISTRATION void register_gest_functions(xb::Registry& r);
XB_REGISTRATION void register_per_functions(xb::Registry& r);
XB_REGISTRATION void register_firm_functions(xb::Registry& r);

// The general-command editor.
XB_REGISTRATION void register_gcmd_edit_functions(xb::Registry& r);

XB_REGISTRATION void register_reference_functions(xb::Registry& r) {
  // The pattern functions are registered before any other module's.
  register_refpattern_functions(r);
  // The extra screens change the tables kept just above.
  register_geo_functions(r);
  register_gest_functions(r);
  register_per_functions(r);
  register_firm_functions(r);
  register_partner_functions(r);
  // register_dict_functions adds nothing, since its body is empty.
  register_dict_functions(r);
  register_legal_functions(r);
  register_csch_functions(r);
  register_d394t_functions(r);
  register_tvaiws_functions(r);

  // The general-command editor goes last, after every reference module.
  register_gcmd_edit_functions(r);
}

}  // namespace vd
