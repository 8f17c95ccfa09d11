// The context XSALES keeps for the run (private to xsales*.cpp).
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/value.h"

namespace vd {

struct SalesContext {
  std::string owner;                          // the program owner's short name
  xb::Value company = xb::Value::array();     // {{field name, value}, ...}
  xb::Value signatories = xb::Value::array(); // {{title, name} x 3}
  std::string db_version;
};

SalesContext& sales_context();

std::string upper_text(std::string_view s);
std::string trim_text(std::string_view s);
// A text named variable, or element (1-based) of an array variable; "".
std::string run_text(const char* name, size_t element);

}  // namespace vd
