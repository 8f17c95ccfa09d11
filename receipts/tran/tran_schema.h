// The layout of the goods receipts tran: one record per receipt, its lines
// being the stock lots.  Widths are chosen here and nowhere else; code reads
// them from the open table.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Receipts: orders 1 NRTRAN (unique), 2 DATAINT, 3 TIPFURN+FURNIZOR,
// 4 GEST, 5 NRJUR+NRTRAN.  Fields after NB_UPD are supplementary fields.
const TableLayout& tran();

}  // namespace vd::schema
