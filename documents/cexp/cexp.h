// The accounting-entries buffer's screens: the entry OP_CEXP, the browse
// CEXP_ALL in its eight views, the manual entry form behind CEXP_VIEW,
// CEXP_EDIT, CEXP_ADD and CEXP_DELETE, and the listing of a view.
//
// The buffer is open exclusively for the whole entry, so one station at a
// time works with it.  The buffer's month (XX_AN, XX_LUNA) is read from the
// record the entry starts on; new manual entries take it.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// "V", "A", "E", "D": one entry's view, add, edit, delete; anything else
// the browse.  Always true.
bool OP_CEXP(const std::string& op = "");

// The buffer's month as "l..l aaaa" (month name and year) from a two-digit
// year and a month; "" when either is blank or not a number.
std::string cexp_month_title(const std::string& an, const std::string& luna);

void register_cexp_functions(xb::Registry& r);

}  // namespace vd
