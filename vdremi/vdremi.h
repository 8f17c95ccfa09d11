// VDREMI, the goods program: its entry point and the small public
// functions that other modules, scripts and the other programs' variants
// call by name.
//
// MAIN's road:
//
//   named variables ─▶ H_BEGIN ─▶ identity and state ─▶ hot keys ─▶ event
//   log "<" ─▶ access test ─▶ "1_" commands ─▶ station check ─▶ journal
//   recovery ─▶ working month ─▶ INIT ─▶ batch code?  ── yes ─▶ import /
//   export or general command ──┐
//                                   └─ no ──▶ main menu loop ───────┤
//   "9_" commands ◀─────────────────────────────────────────────────┘
//   ─▶ event log ">" end entry ─▶ H_END() (exit code 0)
//
// The road around the steps, the stop of a step that cannot go on and the
// end are the ones every program shares (program/run.h).
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// The product's identity (H_APPLIDNT; the maker and years in
// program/variables.h).
inline constexpr const char* kProductName = "vDREMA";
inline constexpr const char* kProgramVersion = "V 8.E0.4";

// The program: run_program (variant.h) with VDREMI's own variant.
// data_dir goes to H_BEGIN; arg2 is "", "$" (the troubleshooting mode) or
// a batch code.  Never returns: ends by throwing ProgramEnd, whose level
// main() returns.
[[noreturn]] void MAIN(const std::string& data_dir, const std::string& arg2);

// The program's last step, called by H_END: the end line on the console.
void X_END();
// The top status line (row 0).
void X_INFGEN();
// Esc on the main menu: false when " Da " was chosen, NIL otherwise.
xb::Value X_ESC();
// F7: the information window.  Always true.
bool X_GETINFO();
// Ctrl F1: the database's notes.  Always true.
bool XNOTITE();
// The batch code: a given text is stored in upper case; returns the code.
std::string M_IMPEXPC(std::optional<std::string> code = std::nullopt);
// "R": tables open shared by default; "$": the troubleshooting mode;
// any other letter: true.
bool X_OPTLOC(const std::string& letter);
// The second argument was "$".
bool X_DEPANARE();
// The stock-card layout: 1 when the stock-card table is catalogued with
// a key beginning with CHEIE, else 0.
int GET_LOTFV();
// The variant switches of the second program: false here.
bool X_VDREMO();
bool X_FSIMPL();
bool T_PERIOD();
void OP_CART();
void HLP_CLAS();
bool VF_CLAS();
// Lookups only the reports program has: end the program (level 1) with
// "<caller> implementat local !".
[[noreturn]] void HLP_COR(const std::string& caller);
[[noreturn]] void VF_COR(const std::string& caller);
// Makes every general-purpose function family the program links callable
// from scripts, formulas and parameters by name.
void FUNCTIIEXTERNE(xb::Registry& r);

// The script adaptors of this module's functions.
void register_goods_functions(xb::Registry& r);

}  // namespace vd
