// The layouts of the reference tables kept through the common maintenance
// component: stock units, departments, counties, countries, localities,
// persons and firms.  Widths are chosen here and nowhere else; code reads
// them from the open table.
#pragma once

#include <vector>

#include "framework/data/schema.h"

namespace vd::schema {

const TableLayout& gest();  // stock-keeping units, order 1 COD
const TableLayout& sect();  // departments, order 1 COD
const TableLayout& jud();   // counties, orders COD, DENUM
const TableLayout& tari();  // countries, orders COD, DENUM
const TableLayout& loc();   // localities, orders DENUM, TARA
const TableLayout& per();   // persons, orders MARCA, NUME, CODFIRMA, LOCALITATE
const TableLayout& firm();  // firms, orders COD, INITIALE, LOCALITATE, COD1

// All of them, in catalogue order.
const std::vector<const TableLayout*>& reference_tables();

}  // namespace vd::schema
