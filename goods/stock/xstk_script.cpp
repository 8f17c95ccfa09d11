// Registers every family of the stock program library.
#include "platform/xbase/runtime.h"

namespace vd {

// Each family's registration is defined with that family. These declarations let the single entry
// point below call all of them.
XB_REGISTRATION void register_tvai_functions(xb::Registry& r);
XB_REGISTRATION void register_centre_functions(xb::Registry& r);
XB_REGISTRATION void register_station_functions(xb::Registry& r);
XB_REGISTRATION void register_due_date_functions(xb::Registry& r);
XB_REGISTRATION void register_unpaid_functions(xb::Registry& r);
XB_REGISTRATION void register_interval_functions(xb::Registry& r);
XB_REGISTRATION void register_issue_dialog_functions(xb::Registry& r);
XB_REGISTRATION void register_evidence_functions(xb::Registry& r);
XB_REGISTRATION void register_lot_functions(xb::Registry& r);
XB_REGISTRATION void register_grid_functions(xb::Registry& r);
XB_REGISTRATION void register_util_functions(xb::Registry& r);

// Calls all eleven family registrations in a fixed order, with the utility family last. Each one
// adds its own functions to the same registry r.
XB_REGISTRATION void register_xstk_functions(xb::Registry& r) {
  register_tvai_functions(r);
  register_centre_functions(r);
  register_station_functions(r);
  register_due_date_functions(r);
  register_unpaid_functions(r);
  register_interval_functions(r);
  register_issue_dialog_functions(r);
  register_evidence_functions(r);
  register_lot_functions(r);
  register_grid_functions(r);
  register_util_functions(r);
}

}  // namespace vd
