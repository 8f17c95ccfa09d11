// VDREMO, the second goods program: the goods program's main module with a
// reduced menu for stock and invoicing stations, 13 user-file kinds, no
// troubleshooting and no batch mode, and an optional simplified mode.
//
// The simplified mode is switched on per installation in the parameter
// section [VDREMO]: SIMPLIFICAT = "DA" for every station, and
// SIMPLIFICAT_<station> = "DA" / "NU" for one station, which wins.  In it
// the menu has no "Intrari" and no "Incasari/Plati" and opens on
// "Iesiri"; LOTM_PU = "NU" also hides the prices of the lot form.
#pragma once

#include <optional>
#include <string>

#include "vdremi/variant.h"

namespace vd::vdremo {

// VDREMO's variant of the goods program's main module.
const ProgramVariant& vdremo_variant();
// The main menu of the current mode.
MainMenuSpec vdremo_main_menu();

// The program.  A one-character arg2 becomes the application code before
// the framework start; any other is ignored.  Never returns.
[[noreturn]] void VDREMO(const std::string& data_dir, const std::string& arg2);

// The variant switches the shared modules ask by name.
bool X_VDREMO();
// The simplified mode; with "S", true only when that mode is on and
// LOTM_PU is not "DA".  Both are read once per run.
bool X_FSIMPL(const std::optional<std::string>& what = std::nullopt);
// "R": tables open shared; "$" and anything else as the goods program,
// except that "$" is always false (no troubleshooting mode).
bool X_OPTLOC(const std::string& letter);
bool X_DEPANARE();
bool T_PERIOD();
void OP_CART();
void HLP_CLAS();
bool VF_CLAS();
[[noreturn]] void HLP_COR(const std::string& caller);
[[noreturn]] void VF_COR(const std::string& caller);

// Forgets the switches read for this run (a new run reads them again).
void reset_switches();

}  // namespace vd::vdremo
