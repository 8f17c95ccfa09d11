// VDREMU, the utility program: the goods program's start and end with a
// menu of database checks, corrections, recodings, the e-invoice files and
// the site's utility commands, and the global check run unattended
// ("vdremu DATADIR /coer_gl").
//
// The checks, corrections and update package are families of their own
// (checks/, corrections/, update/); this module reaches them by name, so
// a menu item whose function is missing is inert.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "vdremi/variant.h"
#include "vdremi/vdremi_menu.h"

namespace vd::vdremu {

inline constexpr const char* kProductName = "VDREMU";
inline constexpr const char* kMenuTitle = "Utilitar vDREMA";
inline constexpr const char* kReportTitle = "Erori de coerenta globala";
inline constexpr const char* kPendingJournal = "Incident in ultima op.de actualizare. Exista tranzactii jurnalizate !";

// The program.  arg2: "/coer_gl" (any case) the unattended global check,
// "$" the troubleshooting mode, anything else a batch code no menu uses.
[[noreturn]] void MAIN(const std::string& data_dir, const std::string& arg2);
const ProgramVariant& utility_program_variant();

// The recommendation window before checks (1) or changes (2, 3).
void MES_REC(int n, const std::string& palette = "W");
std::vector<std::string> recommendation_lines(int n);
// A menu action running the general command with confirmation and the
// wait message.
xb::Value CB_UTIL(const std::string& code);
// The last global check's report in the viewer; an error message when
// there is none.  Always true (the menu comes back).
bool show_coherence_report();
// The global check without questions: the end its outcome asks for.
UnattendedOutcome global_check_outcome();

MainMenuSpec utility_main_menu();

// MES_REC and CB_UTIL for scripts (the program's families come from the
// goods program's FUNCTIIEXTERNE and register_vdremu_functions).
void register_utility_main_functions(xb::Registry& r);

}  // namespace vd::vdremu
