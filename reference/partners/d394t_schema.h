// The layouts of the two user-defined files the VAT declaration's
// partner and document functions read: the VAT correspondences `p1` and
// the numbering ranges `x2`.  Their fields are "S" + the field code; only
// the fields the functions read are described here (users may add their
// own through the user-file descriptors).
#pragma once

#include <vector>

#include "framework/data/schema.h"

namespace vd::schema {

// VAT correspondences: one row per journal operation ("JC"/"JV"), per
// correspondence ("A" purchases, "L" sales) and per allowed document type
// ("DA").  Order 1 SP1020 + SP102A + SP102B.
const TableLayout& p1();
// Numbering ranges.  Order 1 journal + year of the first valid day, 2
// journal + series + first valid day, 3 journal + series + first
// special-regime number, 4 journal + first invoice number.
const TableLayout& x2();

// Both, in catalogue order.
const std::vector<const TableLayout*>& d394t_tables();

}  // namespace vd::schema
