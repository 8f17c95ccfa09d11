// The layout of the issue documents fac: one record per invoice, return or
// other issue, its lines being facr.  Widths are chosen here and nowhere
// else; code reads them from the open table.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Issue documents: orders 1 TIP+NRFAC (unique), 2 DATAFAC, 3 the client
// followed by the date, 4 NRSEC, 5 NRJUR+NRFAC, 6 NRRS.  Fields after
// NB_UPD are supplementary fields.
const TableLayout& fac();

// Issue lines: orders 1 TIP+NRFAC, 2 CODMAT+GEST+NRTRAN, 3 GEST+CODMAT+NRTRAN,
// 4 TIP+NRFAC followed by the print order, 5 GRUPA+CODMAT (the listings by
// location and by article group follow orders 3 and 5).
const TableLayout& facr();

}  // namespace vd::schema
