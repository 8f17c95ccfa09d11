// The register's columns over the current issue line (facr).
#pragma once

#include "issues/facr/facr_regs_internal.h"

namespace vd::facr_regs {

struct ColumnContext {
  bool with_deleg = true;
};

// The FColumn of a screen column (NIL for kSupl: its descriptor gives it).
xb::Value line_column(const ViewColumn& v, const ColumnContext& ctx);
// The simplified mode's hidden column keeping to the station's limits.
xb::Value station_limits_column();

}  // namespace vd::facr_regs
