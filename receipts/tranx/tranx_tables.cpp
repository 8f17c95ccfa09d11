// The tables around receipts that their export and import open.  Those the
// catalogue does not list are not installed and are left out.
#include "framework/data/netlib.h"
#include "receipts/tranx/tranx.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::tranx {

namespace {

using ref::detail::catalogued;

const char* const kOwn[] = {"tran", "lotm", "nomm", "tjur", "tdoc"};
const char* const kAround[] = {"csch", "cf", "funi", "icm", "grm", "cnts"};
const char* const kShared[] = {"firm", "gest", "loc", "tari", "jud", "per"};

}  // namespace

bool open_tables(const xb::Value& save, bool import) {
  for (const char* a : kOwn)
    if (!H_USEALIAS(a, save)) return false;
  if (import && catalogued("inc") && !H_USEALIAS("inc", save)) return false;
  for (const char* a : kAround)
    if (catalogued(a) && !H_USEALIAS(a, save)) return false;
  for (const char* a : kShared)
    if (catalogued(a) && !H_USEALIAS(a, save, "S")) return false;
  return true;
}

}  // namespace vd::tranx
