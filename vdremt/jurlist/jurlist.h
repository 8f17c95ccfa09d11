// The VAT journals' layout listing and layout export: both driven by the
// layout rows of the journal columns P_ (journal in SP_0201), each row a
// column (kinds "C", "N", "D") or a grouping level ("S") of one to four
// layouts.
//
//   P_ rows of "JC"/"JV" in use and in the layout, in column order
//     ├─ PR_LD ──▶ framed listing, groups per "S" row, totals, signatures
//     └─ EXP_LD ─▶ spreadsheet XML: "S" rows as columns, subtotal levels
//                  or nothing
#pragma once

#include <string>

#include "platform/xbase/value.h"

namespace vd::vdremt {

// margins: NIL or {top row, bottom lines, left margin of even pages, left
// margin of odd pages}.  Wrong arguments show their message and print
// nothing.  Always true.
bool PR_LD(const xb::Value& journal, const xb::Value& layout, const xb::Value& margins = {});
// totals: NIL grouping levels as columns, true as subtotal levels, false
// left out; freeze: the code of the column the sheet is frozen at.
bool EXP_LD(const xb::Value& journal, const xb::Value& layout, const xb::Value& totals = {},
            const xb::Value& freeze = {});

}  // namespace vd::vdremt
