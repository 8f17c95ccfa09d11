// TRAN_EXPORT: the receipts through an export package.
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "platform/dbf/workareas.h"
#include "receipts/tranx/tranx.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using ref::detail::select_alias;
using ref::detail::table_of;

bool TRAN_EXPORT(const std::string& code, const std::string& journal) {
  auto& areas = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = areas.current();
  xb::Value save = xb::Value::array();
  bool done = false;
  if (tranx::open_tables(save, false) && select_alias("tran")) {
    dbf::Table* t = table_of("tran");
    std::string j = journal;
    while (!j.empty() && j.back() == ' ') j.pop_back();
    // The code goes into the filter's text: only letters and digits.
    const bool plain = j.empty() || pac::plain_code(j);
    if (!j.empty() && plain)
      (void)t->set_filter("LEFT(NRJUR, " + std::to_string(j.size()) + ") == \"" + j + "\" .AND. .NOT. DELETED()");
    (void)t->go_top();
    if (plain) done = pac::PAC_EXPORT(code);
    if (dbf::Table* still = table_of("tran")) (void)still->set_filter("");
  }
  H_CLOSEALIAS({}, save);
  if (!select_alias("tran")) (void)areas.select(area);
  return done;
}

}  // namespace vd
