// The layout of the stock lots lotm: one record per receipt line.  Widths
// are chosen here and nowhere else; code reads them from the open table.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Stock lots: orders 1 NRTRAN+CODMAT+GEST (unique), 2 GEST+CODMAT,
// 3 CODMAT, 4 NRTRAN.
const TableLayout& lotm();

}  // namespace vd::schema
