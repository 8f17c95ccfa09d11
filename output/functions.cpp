/*
 * Registers the script functions of the output and text tools by calling each module's own
 * registrar on the same registry, one after another in the listed order. Each registrar is defined
 * in its module's file.
 */
#include "output/functions.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_print_functions(xb::Registry& r);
XB_REGISTRATION void register_listing_functions(xb::Registry& r);
XB_REGISTRATION void register_xmlexport_functions(xb::Registry& r);
XB_REGISTRATION void register_viewer_functions(xb::Registry& r);
XB_REGISTRATION void register_editor_functions(xb::Registry& r);
XB_REGISTRATION void register_calendar_functions(xb::Registry& r);
XB_REGISTRATION void register_calculator_functions(xb::Registry& r);
XB_REGISTRATION void register_repo_functions(xb::Registry& r);  // the user report forms
XB_REGISTRATION void register_list_anexe(xb::Registry& r);  // the attachments-folder listing

// The listing registrar defined in lst_script.cpp adds nothing, so the listing functions get no
// entries through this call.
XB_REGISTRATION void register_output_functions(xb::Registry& r) {
  register_print_functions(r);
  register_listing_functions(r);
  register_xmlexport_functions(r);
  register_viewer_functions(r);
  register_editor_functions(r);
  register_calendar_functions(r);
  register_calculator_functions(r);
  register_repo_functions(r);
  register_list_anexe(r);
}

}  // namespace vd
