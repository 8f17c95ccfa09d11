#include "payments/purge/purge.h"
namespace vd {
bool DELMARFAM() { return true; }
}  // namespace vd
