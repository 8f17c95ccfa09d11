// The extraction dialog and the browse of the partner cards.
#pragma once

#include <string>

#include "cards/facf/facf.h"

namespace vd::facf {

// FACF_EXTRAGE(cMode, cKind, cLetter) (FURF_EXTRAGE): "V" shows the stored
// criteria, "R" repeats the previous extraction, "N" starts from the
// typical extraction of cKind and cLetter.  true when an extraction ran.
bool extraction_dialog(Side side, const std::string& mode, const std::string& kind, const std::string& letter);

// OP_FACF / OP_FURF: the tables, the checks and the browse.  Always true.
bool open_cards(Side side, const std::string& oper);

// FACF_ALL / FURF_ALL: the browse over the open card table, then the
// question that empties it.
bool browse_cards(Side side);

// FACF_FILT / FURF_FILT: whether the current row shows on the screen chosen.
bool row_shows(Side side);

// FACF_VIEW / FURF_VIEW: the row view; inside the browse PgDn and PgUp page.
bool view_row(Side side);

}  // namespace vd::facf
