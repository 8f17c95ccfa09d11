// The hundred two-digit pairs "00" .. "99": numbers and dates are written
// two digits a step, half the divisions of one at a time.
#pragma once

#include <cstring>

namespace xb {

inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Writes v (below 100) as two digits at out: one two-byte load and store
// (byte by byte, compilers gather several pairs' bytes through shifts).
inline void put_pair(char* out, unsigned v) { std::memcpy(out, kDigitPairs + 2 * v, 2); }

}  // namespace xb
