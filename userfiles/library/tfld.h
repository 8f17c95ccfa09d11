// The text line a text-file fill is reading, and TFLD, which cuts pieces
// of it for the fill's condition and formulas.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd::lib {

// While one lives, TFLD reads the line given to start().
class TextLine {
 public:
  TextLine();
  ~TextLine();
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;
  void start(const std::string& line) const;  // read position at its beginning
};

// TFLD(separator or length, field number or position, quote).
xb::Value tfld(xb::Args& a);

}  // namespace vd::lib
