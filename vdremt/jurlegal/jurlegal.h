// The VAT journals in their legal printed form: the document, payment and
// VAT columns of the current journal (T1 to T4), carried-forward sums at
// the foot and head of full pages, or one line per group in summary mode.
//
//   P_ rows of the journal (SP_A1 "D") ──▶ fixed columns A..G4, one column
//   (or base + tax) per description, Op and Err ──▶ print job ──▶ report
//   grouped by period, TR1, E11 ──▶ "Numar erori: ..." when rows are marked
#pragma once

#include "platform/xbase/value.h"

namespace vd::vdremt {

// journal "JC" or "JV"; compact a page length up to which the pages after
// the first carried sums repeat only the last three heading lines; summary
// true prints one line per group.  false on wrong arguments or when the
// listing was not printed.
bool PR_JTVA(const xb::Value& journal, const xb::Value& compact = {}, const xb::Value& summary = {});

}  // namespace vd::vdremt
