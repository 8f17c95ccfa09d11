// The buffer variables of a document header (FAC_*, TRAN_*, INC_* and the
// working ones beside them) as the families' files read and set them, and
// the small text helpers they use with them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/xbase/value.h"

namespace vd::docbuf {

std::string text(const std::string& name);  // "" when not a text
double number(const std::string& name);     // 0 when not a number
xb::Date date(const std::string& name);     // empty when not a date
void set(const std::string& name, xb::Value v);
// Blanks (only) taken off both ends, as ALLTRIM does.
std::string trim(const std::string& s);
// Padded with blanks, or cut, to n characters.
std::string pad(std::string s, size_t n);
bool contains(const std::string& s, const std::string& part);

}  // namespace vd::docbuf
