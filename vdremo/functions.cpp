#include "vdremo/functions.h"

namespace vd {

void register_vdremo_own_versions(xb::Registry& r) { (void)r; }

}  // namespace vd
