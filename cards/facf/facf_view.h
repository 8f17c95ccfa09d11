// The row view's contents, apart from its window.
#pragma once

#include <string>
#include <vector>

#include "cards/facf/facf.h"

namespace dbf {
class Table;
}

namespace vd::facf {

// "VIZUALIZARE " and the row's kind: SOLD, FACTURA, INCASARE (PLATA),
// REEVALUARE.
std::string view_title(Side s, const std::string& tipinr);
// The lines of the current row of a card table.
std::vector<std::string> view_lines(Side s, dbf::Table* t);

}  // namespace vd::facf
