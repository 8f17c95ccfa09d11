// The period-end documents written from the partner cards: revaluation of
// open currency invoices (clients and suppliers, two methods) and
// provisions for long overdue client invoices.
//
// Each run works on an extraction whose last level is F (one card per
// invoice): confirmation, verification of every selected card into an
// error list (nothing written when any line was), then one cash document
// per card, each inside its own roll-back transaction, under one log entry
// and with inc and fac (tran) locked whole.  An existing document of the
// same kind for the invoice at the period end is rewritten, not doubled.
//
// A revaluation changes the invoices, but the cards keep the balances they
// were extracted with: a second revaluation of the same extraction would
// book the same difference again.  So a revaluation marks the extraction
// (REEVAL "R" on every row) and a marked extraction is refused until the
// cards are extracted again.
#pragma once

#include <string>

#include "cards/facf/facf_list.h"

namespace vd {

// The revaluation method of each side ("2" cumulative, else method 1),
// read once; reset forgets the value kept.
std::string XF_REEVTIP(bool reset = false);
std::string XR_REEVTIP(bool reset = false);

bool FACF_REEV();
bool FURF_REEV();
bool FACF_PROV();

namespace facfl {

bool revalue(const Side& side, int method);

}  // namespace facfl
}  // namespace vd
