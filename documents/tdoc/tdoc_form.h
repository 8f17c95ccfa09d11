// The document type's form and the record operations on it.
#pragma once

#include <string>

#include "ui/window/window.h"

namespace vd {

// The form "TIP DOCUMENT" over the buffer for an operation letter (V E A
// D); kind "format" shows the page format instead of the partner types.
// The key fields are open only when adding.
Window tdoc_form(const std::string& op, const std::string& kind);

// Whether a live type has exactly this key (journal 5 + code 5 + model
// 1); `tdoc`'s position is kept.
bool tdoc_key_exists(const std::string& key);

}  // namespace vd
