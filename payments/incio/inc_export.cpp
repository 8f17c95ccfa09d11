// INC_EXPORT: the cash documents through an export package.
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "payments/incio/inc_io.h"
#include "payments/incio/inc_io_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace incio;
using ref::detail::select_alias;
using ref::detail::table_of;

namespace {

// The records of the journal (or of its family), live ones only, the
// first of them current.  The code goes into the filter's text, so only a
// code of letters and digits is taken.
bool limit_to(dbf::Table* t, const std::string& journal) {
  const std::string j = rtrim(journal);
  if (j.empty()) {
    (void)t->go_top();
    return true;
  }
  if (!pac::plain_code(j)) return false;
  (void)t->set_filter("LEFT(NRJUR, " + std::to_string(j.size()) + ") == \"" + j + "\" .AND. .NOT. DELETED()");
  (void)t->go_top();
  return true;
}

}  // namespace

bool INC_EXPORT(const std::string& code, const std::string& journal) {
  auto& areas = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = areas.current();
  xb::Value save = xb::Value::array();
  bool done = false;
  if (open_tables(save) && select_alias("inc")) {
    dbf::Table* t = table_of("inc");
    (void)t->set_order(1);
    if (limit_to(t, journal)) done = pac::PAC_EXPORT(code);
    if (dbf::Table* still = table_of("inc")) (void)still->set_filter("");
  }
  H_CLOSEALIAS({}, save);
  if (!select_alias("inc")) (void)areas.select(area);
  return done;
}

}  // namespace vd
