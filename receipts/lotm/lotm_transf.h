// Operations of the stock-lot register that are not tied to editing a
// receipt: moving part of a lot to another stock location, the selective
// recalculations of sale prices and of groups and stock accounts, and the
// lot listings.
//
// "Selected lots" are the rows the register's browse (X_WFILE) shows, in
// its order; without a browse, every lot of the open lotm in its order
// and filter.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// "Transfer": part of the current lot's stock to another location of the
// same stock account, under the receipt's record lock, the lot table lock
// and the journal JURMARFA.
bool LOTM_TRANSF();
// "Recalculare selectiva preturi": sale or delivery prices of the selected
// lots (retail lots "MA" excepted) from the catalogue or the VAT rate.
bool LOTM_MODPVIN();
// "Modificare grupe+conturi de stoc": groups from the catalogue and stock
// type and account from the stock-account functions.
bool LOTM_CONT();

// The lot listings: "" the lots grouped by the register's order, "CATALG",
// "STOC", "VSTOC1", "VSTOC2".
bool lotm_list(const std::string& code);

void register_lotm_transf_functions(xb::Registry& r);

}  // namespace vd
