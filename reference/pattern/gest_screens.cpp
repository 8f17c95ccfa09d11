// Departments beyond the common table shape: the fiscal-code row only
// when the table has the field, and the picker's supplementary columns
// named by the parameter [SECTII] HLP_COL.
#include "reference/pattern/refpattern_internal.h"
#include "reference/pattern/refscreens.h"

namespace vd::ref::gest {

namespace {

RefTable departments() {
  RefTable t = screens::kept("SECT");
  if (FormItem* f = screens::item_of(t, "CIF")) f->optional = true;
  t.picker_more_columns = screens::hlp_columns("SECTII", {});
  return t;
}

}  // namespace

}  // namespace vd::ref::gest

namespace vd {

XB_REGISTRATION void register_gest_functions(xb::Registry& r) { ref::add_reference_table(r, ref::gest::departments()); }

}  // namespace vd
