// VDREMT, the reports program: its entry point and the small public
// functions scripts and the other modules call by name.
//
// MAIN's road:
//
//   named variables ─▶ H_BEGIN ─▶ company, applications, state ─▶ event
//   log "<" ─▶ stat ─▶ current period from L_ ─▶ status line, access test
//   ─▶ "1_" commands ─▶ accounting database ─▶ kinds not installed hidden
//   ─▶ access modes ─▶ hot keys ─▶ SALV_PER ─▶ general command given?
//      ── yes ─▶ run it unattended ─────────────────────────────┐
//      └─ no ──▶ SAVE_DAPPL ─▶ main menu loop ─────────────────┤
//   "9_" commands ◀────────────────────────────────────────────┘
//   ─▶ event log ">" ─▶ H_END() (exit code 0)
//
// The road, the lock check, the end and the unattended mode are the ones
// every program shares (program/run.h); this module gives its own steps.
//
// Every menu action starts from the permanent period and catalogue: after
// each one the temporary period's files go (DEL_FTMP), the saved catalogue
// entries come back and the period variables are read from DATAAPPL0.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd::vdremt {

inline constexpr const char* kProductName = "vDREMT";
inline constexpr const char* kProgramVersion = "V 4.E0.4";
inline constexpr const char* kMenuTitle = "vDREMA - Rapoarte contabile si declaratii";

// The program.  arg2: "", "$" (the troubleshooting mode) or the code of a
// general command to run unattended.  Ends by throwing ProgramEnd.
[[noreturn]] void MAIN(const std::string& data_dir, const std::string& arg2);

void X_END();
void X_INFGEN();
// false when " Da " was chosen (the menu loop ends), NIL otherwise.
xb::Value X_ESC();
bool X_GETINFO();
bool X_OPTLOC(const std::string& letter);
bool X_DEPANARE();
bool XNOTITE();
// Seeks the customs position on vama's first order.
bool VF_VAMA(const std::string& code, std::string& name, double& updates);

// The access test and its steps.
bool X_ACCESTEST(const std::string& op = "", const std::string& detail = "");
// The name an operation letter is shown with ("Toate" for none).
std::string access_operation_name(const std::string& op);
bool NOOPERATION(const std::string& op);
// Asks (once a run) the ordinary or the special password.
bool X_VALPAROLA(bool special, const std::string& op);
// The table of that alias counts as read-only for the access test.
bool X_1FISRO(const std::string& alias);
// Some installed x-file is read-only.
bool X_FISRO();

// The statements of a DECLARATII text that would be skipped because they
// do not compile.
std::vector<std::string> uncompiled_declarations(const std::string& text);

// The main menu's structure for BLDMENU, as the database and the kinds
// make it now.
xb::Value main_menu_structure();

// The families the program makes callable by name.
void FEXTERNE(xb::Registry& r);

}  // namespace vd::vdremt
