// The cash listings: the register and the bordereau of a sheet, the list
// of the browsed records, the user report forms, and the balances of every
// cash journal at a date with their revaluation.
//
// The journal balance table (JUR_SOLD) has three levels: the family "MI"
// (its totals), the groups named by the parameter SOLDURI_JURNALE, and each
// last-level journal of the family under a listed group that has records.
// Every row is an array of the slots below.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

enum JurSoldSlot : size_t {
  JS_CODE = 1, JS_NAME, JS_SHEET, JS_DATE, JS_CURRENCY, JS_VALUE, JS_LEI, JS_RATE, JS_RATEDATE,
  JS_REVALUED, JS_DIFFERENCE, JS_AFTER, JS_LEVEL, JS_SLOTS = JS_LEVEL
};

bool INC_PRINTREG();
bool INC_PRINTBOR();
// "" lei amounts only, "V" currency columns too.
bool INC_PRINT(const std::string& mode);
bool INC_REPO();
bool INC_SOLD();
// The balance table at a date, the listed currencies that are valid and
// the error lines; false when the parameters cannot be read.
bool JUR_SOLD(const xb::Date& when, xb::Array& table, std::vector<std::string>& currencies,
              std::vector<std::string>& errors);

void register_incl_functions(xb::Registry& r);

}  // namespace vd
