// The purge of old documents ("STERGERI DOCUMENTE"): deletes the issue
// lines, stock lots, goods receipts with their payments, invoices with
// their collections and returns, and the cash documents and sheet balances
// dated before a chosen date, keeping the database coherent.
//
// The date may not be after the archive date (or, without one, the start
// of the working month).  The five stages run in order, each confirmed,
// all inside one roll-back journal over the tables opened exclusively, so
// an interrupted purge leaves the database as it was.  Each journal keeps
// its last balance before the date: the purge rewrites that balance as the
// journal's opening balance so the sheets that remain stay closed.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

bool DELMARFAM();

}  // namespace vd
