/*
 * Versions of each check entry point that return false at once, whatever their argument.
 */
#include "vdremu/checks/checks.h"
namespace vd::vdremu {
bool VER_COER(bool) { return false; }
bool VER_COERU(bool) { return false; }
bool VER_STOC(bool) { return false; }
bool VER_IES(bool) { return false; }
bool VER_INCPL(bool) { return false; }
bool VER_PLA(bool) { return false; }
bool VER_INC(bool) { return false; }
bool VER_COERN(bool) { return false; }
}
