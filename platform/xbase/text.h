// Small text helpers every layer shares.  Trimming removes blanks (' ')
// only, as TRIM / LTRIM / ALLTRIM do, never tabs or line ends.  upper_ascii
// and lower_ascii change the 26 ASCII letters only (names, codes, keywords);
// upper_cp852 also the letters of the code page the data is stored in.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/cp852.h"

namespace xb::text {

inline std::string_view rtrim_view(std::string_view s) {
  const size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

inline std::string_view ltrim_view(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

inline std::string_view trim_view(std::string_view s) { return rtrim_view(ltrim_view(s)); }

inline std::string rtrim(std::string_view s) { return std::string(rtrim_view(s)); }
inline std::string ltrim(std::string_view s) { return std::string(ltrim_view(s)); }
inline std::string trim(std::string_view s) { return std::string(trim_view(s)); }

inline std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

inline std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

inline std::string upper_cp852(std::string s) {
  cp852::upper(s);
  return s;
}

// Cut or filled with blanks to exactly n characters, as PADR does.
inline std::string padr(std::string_view s, size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

}  // namespace xb::text
