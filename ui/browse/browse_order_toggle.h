// Ins on a browse or pick list whose name column can either seek in an
// index order (prefix search) or filter by containment: the key flips the
// mode while that column is current and its filter is empty.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/xbase/value.h"

namespace vd {

// The key's action.  column(by_order) builds the name column in a mode;
// the current column is the name column when its heading is that column's
// (blanks aside).  Then *by_order flips and the column takes the new
// mode's filter, order and filter help, and the browse (X_WFILE) is
// refreshed; anything else beeps.
xb::Value column_order_toggle(std::shared_ptr<bool> by_order, std::function<xb::Value(bool)> column,
                              const std::string& source);

}  // namespace vd
