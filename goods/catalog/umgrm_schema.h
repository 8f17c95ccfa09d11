// The layouts of the small catalogues around the goods catalogue: units
// of measure um, article groups grm, and the supplier-article and
// customer-article relations furn and clie.  Widths are chosen here and
// nowhere else; code reads them from the open table.
#pragma once

#include <vector>

#include "framework/data/schema.h"

namespace vd::schema {

// Units of measure: order 1 COD.
const TableLayout& um();
// Article groups: order 1 COD.  The mark-ups ADCG/ADCD are optional in an
// installed database; this layout carries them.
const TableLayout& grm();
// Relations: orders 1 FURN+GRUPA+MARFA (CLIE+... for clie), 2 GRUPA, 3 MARFA.
const TableLayout& furn();
const TableLayout& clie();

// The four above, in catalogue order.
const std::vector<const TableLayout*>& umgrm_tables();

}  // namespace vd::schema
