// The repairs kept as general commands: the site maintains their scripts,
// the menu runs them by code.
#include "framework/commands/gcmd.h"
#include "vdremu/corrections/corrections.h"

namespace vd::vdremu {

namespace {

// The menu names the stock repair "UC_STOC", one character more than a
// command's code holds: the code is looked up as the table can hold it,
// else the repair could never be found.
bool run(const std::string& code) {
  std::string result;
  return GCMD_EXEC(code.substr(0, kGcmdCodeWidth), "", result);
}

}  // namespace

bool COR_DIFSTOC() { return run("UC_STOC"); }
bool DELREC() { return run("UO_REC"); }
bool TRA_FIRM() { return run("UO_FIR"); }

bool COR_DIFINC() { return true; }
bool COR_DIFPLA() { return true; }
bool TRA_GRM() { return true; }

}  // namespace vd::vdremu
