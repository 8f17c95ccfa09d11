// The tables around cash documents that their export and import open.
#include "documents/accounts/account.h"
#include "framework/data/netlib.h"
#include "payments/incio/inc_io_internal.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::incio {

namespace {

using namespace ref::detail;

const char* const kAround[] = {"tjur", "tdoc", "dict"};
const char* const kShared[] = {"firm", "loc", "tari", "jud", "per"};
// Installed or not as the catalogue says: the settled documents and the
// exchange rates.
const char* const kOptional[] = {"fac", "tran", "csch"};

}  // namespace

bool open_tables(const xb::Value& save) {
  for (const char* a : kAround)
    if (!H_USEALIAS(a, save)) return false;
  for (const char* a : kShared)
    if (!H_USEALIAS(a, save, "S")) return false;
  // The chart of accounts, where the accounting product's link names it.
  if (catalogued("cont") && !H_USEALIAS("cont", save, "S")) return false;
  if (!nl::use_catalogued(kOptional, save)) return false;
  return VPLAXVER() && H_USEALIAS("inc", save);
}

}  // namespace vd::incio
