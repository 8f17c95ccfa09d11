// The register's columns over the current issue line (facr).
#pragma once

#include "issues/facr/facr_regs_internal.h"

namespace vd::facr_regs {

struct ColumnContext {
  bool with_deleg = true;
  bool simplified = false;
};

// The FColumn of a screen column (NIL for kSupl: its descriptor gives it).
xb::Value line_column(const ViewColumn& v, const ColumnContext& ctx);

}  // namespace vd::facr_regs
