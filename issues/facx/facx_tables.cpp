// The tables around issue documents that their export and import open.
// Those the catalogue does not list are not installed and are left out.
#include "framework/data/netlib.h"
#include "issues/facx/facx.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::facx {

namespace {

using ref::detail::catalogued;

const char* const kOwn[] = {"fac", "facr", "tran", "lotm", "tjur", "tdoc", "nomm"};
const char* const kAround[] = {"grm", "csch", "cf", "funi", "icm"};
const char* const kShared[] = {"firm", "per", "gest", "sect", "loc", "jud", "tari"};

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

}  // namespace vd::facx
