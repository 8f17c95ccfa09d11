// The layout of the goods catalogue nomm.  Widths are chosen here and
// nowhere else; code reads them from the open table.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Goods catalogue: orders 1 COD, 2 DENUM, 3 GRUPA, 4 VAMAPOZ, 5 COD_ECH.
const TableLayout& nomm();

}  // namespace vd::schema
