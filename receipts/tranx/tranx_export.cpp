// TRAN_EXPORT: the receipts through an export package.
#include "goods/packages/pac.h"
#include "receipts/tranx/tranx.h"

namespace vd {

bool TRAN_EXPORT(const std::string& code, const std::string& journal) {
  return pac::export_family(
      code, "tran", [](const xb::Value& save) { return tranx::open_tables(save, false); }, journal);
}

}  // namespace vd
