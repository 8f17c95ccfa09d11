// Free memory as the start box and the information window show it.
#pragma once

#include <string>

namespace vd {

// Free memory for a seven-position field with its unit: kilobytes + " Ko",
// or, when they do not fit, megabytes + " Mo" (then gigabytes + " Go").
std::string free_memory_text(long long kb);

}  // namespace vd
