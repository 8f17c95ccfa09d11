// The card listings, one entry point each; the script functions of
// facf_list_functions.cpp call them for either side.
#pragma once

#include "cards/facf/facf_list.h"

namespace vd::facfl {

bool cards_print(const Side& side);
bool cards_fisa(const Side& side, bool vat);
bool cards_balance(const Side& side, bool vat);
bool cards_overdue(const Side& side);
bool cards_penalties(const Side& side);

}  // namespace vd::facfl
