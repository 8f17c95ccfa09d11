// The database checks.  Each walks its tables without changing them and
// reports every discrepancy (on the screen, or into the report while the
// global check runs); false when it was interrupted (Esc, a refused open,
// the question answered "N").
#pragma once

namespace vd::vdremu {

bool VER_COER(bool interactive = true);   // all seven phases into "COER.LST"
bool VER_COERU(bool interactive = true);  // unique keys
bool VER_STOC(bool interactive = true);   // stock lots against issue lines
bool VER_IES(bool interactive = true);    // issue lines against lots
bool VER_INCPL(bool interactive = true);  // receipts and payments
bool VER_PLA(bool interactive = true);    // supplier balances
bool VER_INC(bool interactive = true);    // customer balances
bool VER_COERN(bool interactive = true);  // references to the code tables

}  // namespace vd::vdremu
