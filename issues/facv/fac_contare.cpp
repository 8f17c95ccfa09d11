// The posting of issue documents.
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"

namespace vd {

bool FAC_CONTARE(xb::Date) { return true; }

}  // namespace vd
