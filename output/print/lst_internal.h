// Helpers the listing modules share.  Not for callers outside output/.
#pragma once

#include <string>

#include "framework/data/catalog.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"

namespace vd::lst {

using xb::text::trim;
inline std::string pad(std::string_view s, size_t n) { return xb::text::padr(s, n); }
// "Articole" -> "articole" (a capitalised word only).
std::string lower_first(const std::string& s);
// Selects the alias's work area; its table or nullptr when not open.
dbf::Table* select_alias(const std::string& alias);
std::string field_text(dbf::Table& t, const char* name);
double field_num(dbf::Table& t, const char* name);

// Selects again, when the scope ends, the work area that was current when
// it began: looking something up never moves the caller's table.
class KeepArea {
 public:
  KeepArea();
  ~KeepArea();
  KeepArea(const KeepArea&) = delete;
  KeepArea& operator=(const KeepArea&) = delete;

 private:
  int area_;
};

}  // namespace vd::lst
