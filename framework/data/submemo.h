// Sub-memos: several named texts kept in one memo field (the parameter
// text, the parts of a document-type descriptor, scripts).
//
// Layout (positions 1-based, as stored in the index):
//
//   OFFSET      SIZE  MEANING
//   1           8     "HSUBMEMO"
//   9           2     CR LF
//   11 + 20k    8     name of part k, padded with blanks (compared exactly)
//   19 + 20k    5     start of part k in the whole memo, right-aligned
//   24 + 20k    5     check field, "    0"
//   29 + 20k    2     CR LF
//   11 + 20n    ...   the parts' texts in index order, without separators;
//                     a part ends where the next starts, the last at the end
//
// The whole memo stays within 99999 bytes; a memo without parts is empty.
// The old single-part form, a memo of exactly 40 bytes starting "PgDescr:",
// reads as the part "PgDescr:" holding the rest of its first line.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

constexpr size_t kSubmemoMax = 99999;

// The named part; "" for an empty memo or a missing part.  A memo that is
// not in the layout above ends the program ("Submemo distrus").
std::string H_GETSUBMEMO(std::string_view memo, std::string_view name);
// Replaces, adds or (empty text) removes the named part.  false, with memo
// unchanged, when the result would exceed 99999 bytes.
bool H_PUTSUBMEMO(std::string& memo, std::string_view name, std::string_view text);

void register_submemo_functions(xb::Registry& r);

}  // namespace vd
