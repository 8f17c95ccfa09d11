// The posting of receipts into the accounting-entries buffer.
#include "receipts/tran_valid.h"

namespace vd {

bool TRAN_CONTARE(xb::Date) { return true; }

}  // namespace vd
