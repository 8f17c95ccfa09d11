// The three tables that describe user files: cmps (one row per field of
// every kind), cmpf (the fields' calculation and export formulas) and tfl
// (start and end formulas, operations, windows, lists and exports).
#pragma once

#include <vector>

#include "framework/data/schema.h"

namespace vd::schema {

// Order 1 COMP.
const TableLayout& cmps();
// Order 1 COMP + FEXP + TIPF.
const TableLayout& cmpf();
// Order 1 FIS + ORD + NR.
const TableLayout& tfl();

// All three, in catalogue order.
const std::vector<const TableLayout*>& userfile_definition_tables();

}  // namespace vd::schema
