// What the registers over the document lines (the receipts' lots, the
// issue documents' lines) share on their bars: an operation of another
// module run on the register's current line, and the view of the record
// that line names.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::docregister {

// `name` of another module called on the current line of `alias` (the
// alias selected before and after); "not available" and false when it is
// not in the program.
bool call_other(const std::string& alias, const std::string& name, std::vector<xb::Value> args);

// An item running `name` (with `args`) on the register's line of `alias`,
// the line shown again after; with `needs_row` a beep on an empty browse.
xb::Value other_item(const std::string& alias, const std::string& name, std::vector<xb::Value> args,
                     bool needs_row);

// An item viewing the record of `other` that the line of `alias` names:
// its fields `key_fields` ("A+B") sought in order 1 of `other` and shown
// by `function` (called with `args`).  A beep on an empty browse; `missing`
// when there is no such record.
xb::Value related_view(const std::string& alias, const char* other, const char* key_fields, const char* missing,
                       const char* function, std::vector<xb::Value> args);

}  // namespace vd::docregister
