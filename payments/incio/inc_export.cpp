// INC_EXPORT: the cash documents through an export package.
#include "goods/packages/pac.h"
#include "payments/incio/inc_io.h"
#include "payments/incio/inc_io_internal.h"

namespace vd {

bool INC_EXPORT(const std::string& code, const std::string& journal) {
  return pac::export_family(code, "inc", incio::open_tables, journal, 1);
}

}  // namespace vd
