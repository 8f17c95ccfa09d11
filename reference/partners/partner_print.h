// The listings of the partner tables: the simple list of the reference
// pattern (kind 1) and the complete lists of firms and persons (kind 2).
#pragma once

#include "reference/pattern/refpattern.h"

namespace vd::ref {

bool firm_print(const RefTable& t, int kind);
bool per_print(const RefTable& t, int kind);

}  // namespace vd::ref
