// The printed issue document.
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"

namespace vd {

bool FAC_MODEL(const std::string&) { return true; }
bool FAC_PRINTD() { return true; }
bool FAC_PRINTOFAC(const xb::Value&) { return true; }
std::string FAC_2STR(bool* ok) {
  if (ok) *ok = true;
  return "";
}

}  // namespace vd
