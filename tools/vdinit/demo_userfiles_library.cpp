// The formula library at work in the demo: an operation of the vehicles
// that writes into each vehicle's remarks the kilometres its trip sheets
// add up to (CIMP_TOTAL) and the date of its first trip sheet in key order
// (CIMP_CIT).  Inside text constants the other kind is named in lower case
// (its prefix and its table fields), which the rewriting of field codes
// leaves alone.
#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

namespace {

Def kilometres() {
  const std::string own = "\"sn6a0=='\" + N5A0 + \"'\"";
  return {.ord = '1', .nr = "02", .name = "Kilometri din foile de parcurs",
          .oper = {"",
                   "N5O := \"Km parcursi: \" + LTRIM(STR(CIMP_TOTAL(\"n6\", " + own + ", \"sn6a6\", @N5O)))",
                   "N5O := TRIM(N5O) + \", prima foaie: \" + DTOC(CIMP_CIT(\"n6\", " + own + ", \"sn6a2\", @N5O))"},
          .expl = {"Scrie in observatiile autovehiculului kilometrii",
                   "din foile lui de parcurs si data primei foi."}};
}

}  // namespace

std::vector<Kind> with_library_demo(std::vector<Kind> kinds) {
  for (Kind& k : kinds)
    if (k.prefix == "N5") k.defs.push_back(kilometres());
  return kinds;
}

}  // namespace vdinit::uf
