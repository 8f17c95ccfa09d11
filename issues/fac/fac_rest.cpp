// The amount still to collect on the current issue document.
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"

namespace vd {

using namespace fac;
using nl::text_of;

// Only a validated (final or proforma) document to collect (list code
// with "F") is owed; anything else only has its collections to give back.
double FAC_REST(double value, double collected) {
  dbf::Table* tb = table();
  const std::string state = tb ? text_of(tb, "STARE") : "";
  const bool owed = tb && contains(text_of(tb, "CODL"), "F") && (contains(state, "V") || contains(state, "P"));
  return xb::round_decimal(owed ? value - collected : -collected, 2);
}

}  // namespace vd
