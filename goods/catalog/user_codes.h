// The code lists kept as user files that the goods catalogue names: U3
// customs tariff codes (the article's NC), U4 procurement codes (CPV) and
// U5 UN/ECE units (a unit's CODN).  The user-file engine is reached by name,
// so the catalogue works, checking less, in a program without it.
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/value.h"

namespace vd::catalog_codes {

// VF_SAL of the kind (upper-case prefix) for the key; nullopt when the
// engine is not in the program.
std::optional<bool> exists(const std::string& prefix, const std::string& key);

// F1 of a form field: the kind's pick list, HLP_SAL(prefix, 5, left, 20,
// .F.), typing the chosen code; inert without the engine.
xb::Value form_picker(const std::string& prefix, int left);

// F1 of a browse column's filter: the kind's pick list at its default
// place, without Enter; a beep without the engine.
xb::Value filter_help(const std::string& prefix);

}  // namespace vd::catalog_codes
