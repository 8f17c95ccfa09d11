// The tables around issue documents that their export and import open.
// Those the catalogue does not list are not installed and are left out.
#include "goods/packages/pac.h"
#include "issues/facx/facx.h"

namespace vd::facx {

bool open_tables(const xb::Value& save, bool import) {
  static const pac::FamilyTables kTables{{"fac", "facr", "tran", "lotm", "tjur", "tdoc", "nomm"},
                                         {"grm", "csch", "cf", "funi", "icm"},
                                         {"firm", "per", "gest", "sect", "loc", "jud", "tari"}};
  return pac::open_family_tables(save, kTables, import);
}

}  // namespace vd::facx
