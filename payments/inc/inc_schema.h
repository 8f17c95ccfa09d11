// The layout of the cash documents inc: one record per collection, payment
// or sheet balance of a cash-desk or bank journal.  Widths are chosen here
// and nowhere else; code reads them from the open table.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Cash documents: orders 1 the register (journal, sheet, balance mark,
// date), 2 TIPDOC+NRDOC, 3 NRFAC+TIPFACT, 4 the partner followed by the
// document date, 5 the date as "aaaa.ll.zz", 6 NRJUR+TIPDOC+NRDOC.  Fields
// after NB_UPD are supplementary fields.
const TableLayout& inc();

}  // namespace vd::schema
