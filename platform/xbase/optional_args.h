// Lenient readers of optional arguments.  Many script functions take a text
// or a flag that callers may leave out or pass as NIL; anything that is not
// of the expected type counts as absent instead of raising an argument error.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace xb {

// The text argument, or an empty text.
inline std::string opt_text(const Args& a, size_t i) { return a[i].is_string() ? a[i].str() : std::string(); }

// True only for a logical true.
inline bool opt_flag(const Args& a, size_t i) { return a[i].is_logical() && a[i].logical(); }

}  // namespace xb
