// The term dictionary `dict`: the short code lists of the whole system,
// each under a rubric of 12 characters ("Tip partener", "Moneda      ").
// Every row is a term of one rubric and carries the rubric's settings
// (term width LUNG, codes or texts UPPER, the applications' letters TIP);
// the first row of a rubric in order 1 (RUB + TERM) is its header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// VF_DICT(rubric12 + term): whether the term exists (a key shorter than
// the rubric's width matches the first term that begins with it).  Opens
// the table itself and puts it back; one open before stays on the term.
bool VF_DICT(std::string_view key, std::string* name = nullptr, int* nb_upd = nullptr);

// The settings a rubric's first row carries; nullopt when the rubric has
// no row (or the table cannot be opened).
struct Rubric {
  std::string name;     // 12 characters
  int width = 0;        // LUNG
  bool codes = false;   // UPPER
  std::string apps;     // TIP
};
std::optional<Rubric> dict_rubric(std::string_view rubric);

// Whether the table has the second name DEN2, and the width of the wider
// name field (0 when the table cannot be opened).
bool DICT_NDEN();
int DICT_LDEN();

// The running application's code (H_APPLCODE) and product name.
std::string dict_app_code();

void register_dict_functions(xb::Registry& r);

}  // namespace vd
