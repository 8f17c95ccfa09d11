// The layout of the customs tariff vama.  Widths are chosen here and
// nowhere else; code reads them from the open table.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Customs tariff: chapters, groups and article positions; order 1 VAMAPOZ.
const TableLayout& vama();

}  // namespace vd::schema
