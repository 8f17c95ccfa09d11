// The VAT journal written into a spreadsheet template: the workbook
// "jurnVct.xlsx" (sales) or "jurnCct.xlsx" (purchases) of the list
// definitions' folder is filled with the current journal's rows and saved
// in the journal's export folder.
//
//   T1..T4 rows (TJ "D") ──sorted──▶ period, TR1, E11, date, number
//     ──▶ template names ("_0" .. "_6_4", "_" + column code)
//     ──▶ cells, "Total ...:" rows with SUBTOTAL formulas ──▶ name.xlsx
#pragma once

#include <string>

namespace vd::vdremt {

// Always true; what went wrong is shown as a message.  name: the target's
// file name without extension ("" the export entry's own).
bool JURTVA2XLS(const std::string& name = "");

}  // namespace vd::vdremt
