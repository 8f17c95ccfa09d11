// The account picker of forms and formulas, and the chart edits it offers.
#pragma once

#include <optional>
#include <string>

#include "documents/accounts/account_edit.h"
#include "platform/xbase/runtime.h"

namespace vd {

// The text between the nearest pair of quotes (double or single) around the
// cursor (0-based); nullopt when the cursor is not inside such a pair.
std::optional<std::string> account_in_quotes(const std::string& text, size_t cursor);

// The account picker; ret: true types account + Enter, false the trimmed
// account, NIL the trimmed account without clearing the field.
bool HLP_CONT(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
              const xb::Value& ret = {});

void register_account_hlp_functions(xb::Registry& r);

}  // namespace vd
