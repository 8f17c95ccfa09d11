// The amount still to pay of the current receipt's supplier, customs or
// expenses document.
#include "receipts/tran/tran.h"
#include "receipts/tran/tran_internal.h"

namespace vd {

using namespace tran;
using nl::text_of;

// Only a payable (list code with "F"), validated receipt owes anything,
// and the customs and expenses documents only when they name a firm.
double TRAN_REST(double value, double paid, const std::string& kind) {
  dbf::Table* tb = table();
  bool owed = tb && contains(text_of(tb, "CODL"), "F") && contains(text_of(tb, "STARE"), "V");
  if (owed && kind == "V") owed = !trim(text_of(tb, "FURVAMA")).empty();
  else if (owed && kind == "C") owed = !trim(text_of(tb, "FURCHEL")).empty();
  else if (owed && !trim(kind).empty()) owed = false;
  return owed ? round_to(value - paid, 2) : round_to(-paid, 2);
}

}  // namespace vd
