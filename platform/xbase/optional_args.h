// Lenient readers of optional arguments.  Many script functions take a text
// or a flag that callers may leave out or pass as NIL; anything that is not
// of the expected type counts as absent instead of raising an argument error.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "platform/xbase/runtime.h"

namespace xb {

// The text argument, or an empty text.
inline std::string opt_text(const Args& a, size_t i) { return a[i].is_string() ? a[i].str() : std::string(); }

// True only for a logical true.
inline bool opt_flag(const Args& a, size_t i) { return a[i].is_logical() && a[i].logical(); }

// A screen coordinate kept within 0..999; absent when not a number.
inline std::optional<int> opt_coord(const Args& a, size_t i) {
  if (!a[i].is_number()) return std::nullopt;
  return std::clamp(to_int(a[i].n()), 0, 999);
}

// A pick list's window given by its top, left and bottom rows in
// arguments 1 to 3; the rest of `Place` stays as it starts.
template <class Place>
Place opt_place(const Args& a) {
  Place p;
  p.top = opt_coord(a, 1);
  p.left = opt_coord(a, 2);
  p.bottom = opt_coord(a, 3);
  return p;
}

}  // namespace xb
