// The demo database's share for the cash listings: the journal balances
// list the cash desk and the banks as two groups of the family "MI", and
// give the euro a column of its own.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

const char* const kCashListParams =
    "[INCASARI/PLATI]\r\n"
    "SOLDURI_JURNALE = {\"MIC\", \"MIB\"}  // grupele listei Solduri jurnale\r\n"
    "SOLDURI_MONEDE = {\"EUR\"}          // monedele cu coloana proprie\r\n";

dbf::Status fill(const std::string& dir, const Options&) { return append_parameters(dir, kCashListParams); }

}  // namespace

DemoPart cash_lists_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
