// The tables around receipts that their export and import open.  Those the
// catalogue does not list are not installed and are left out.
#include "goods/packages/pac.h"
#include "receipts/tranx/tranx.h"

namespace vd::tranx {

bool open_tables(const xb::Value& save, bool import) {
  static const pac::FamilyTables kTables{{"tran", "lotm", "nomm", "tjur", "tdoc"},
                                         {"csch", "cf", "funi", "icm", "grm", "cnts"},
                                         {"firm", "gest", "loc", "tari", "jud", "per"}};
  return pac::open_family_tables(save, kTables, import);
}

}  // namespace vd::tranx
