// The layout of the excise positions acc.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Excise positions: order 1 ACCPOZ.  ACC, the rate, is kept as text.
const TableLayout& acc();

}  // namespace vd::schema
