// The layouts of the partner-card work tables: facf (clients) and furf
// (suppliers).  The cards are not kept: each extraction rebuilds the table
// from the invoices, the receipts and the cash documents.  Widths are chosen
// here and nowhere else; code reads them from the open table.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// One record per card row: the opening row "B3+", the period rows "C1+"
// (invoice or receipt), "C1-" (collection or payment), "C1r"
// (revaluation) and the closing row "D2 ".  Order 1 is CHEIE: the card key,
// the row date as "aaaallzz", then TIPINR.  The client table has INCTVA,
// VALPRV2 and a 58-character FILTRU; the supplier table PLATVA and 57.
// REEVAL is the period-end runs' mark: blank after an extraction, "R" on
// the rows of an extraction a revaluation was run on.
const TableLayout& facf();
const TableLayout& furf();

// The card tables, clients first.
const std::vector<const TableLayout*>& card_partner_tables();

}  // namespace vd::schema
