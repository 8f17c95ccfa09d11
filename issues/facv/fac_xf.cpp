// The XF_ variables of the current document and line.
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"

namespace vd {

void FAC_INCEPUT() {}
void FAC_RIND() {}
bool XF_VARIABILE() { return true; }

}  // namespace vd
