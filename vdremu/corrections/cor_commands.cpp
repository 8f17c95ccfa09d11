// The repairs kept as general commands: the site maintains their scripts,
// the menu runs them by code.
#include "framework/commands/gcmd.h"
#include "vdremu/corrections/corrections.h"

namespace vd::vdremu {

namespace {

bool run(const char* code) {
  std::string result;
  return GCMD_EXEC(code, "", result);
}

}  // namespace

bool COR_DIFSTOC() { return run("UC_STOC"); }
bool DELREC() { return run("UO_REC"); }
bool TRA_FIRM() { return run("UO_FIR"); }

bool COR_DIFINC() { return true; }
bool COR_DIFPLA() { return true; }
bool TRA_GRM() { return true; }

}  // namespace vd::vdremu
