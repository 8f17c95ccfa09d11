// Countries, counties and localities beyond the common table shape: the
// current time at an offset, the form rows that follow the country and
// the offset, and the complete listings.
#pragma once

#include <string>

#include "reference/pattern/refpattern.h"

namespace vd::ref::geo {

// The local time shifted by a whole number of hours: the hour in two
// positions (a leading blank, not a zero), ":" and the minutes.
std::string ORACUR(int offset);

// The complete listings of countries (TARI_PRINT(2)) and localities
// (LOC_PRINT(2)); any other kind is the simple listing.
bool tari_print(const RefTable& t, int kind);
bool loc_print(const RefTable& t, int kind);

}  // namespace vd::ref::geo
