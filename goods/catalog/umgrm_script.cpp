// Script names of the units of measure, the article groups and the
// supplier- and customer-article relations: every name the
// reference-table component gives a table (OP_UM, UM_ALL, VF_UM, HLP_UM,
// GRM_PRINT, FURN_ADD, VF_CLIE ...).
#include "goods/catalog/umgrm_internal.h"
#include "platform/xbase/runtime.h"

namespace vd {

XB_REGISTRATION void register_umgrm_functions(xb::Registry& r) {
  ref::add_reference_table(r, umgrm::um_table());
  ref::add_reference_table(r, umgrm::grm_table());
  ref::add_reference_table(r, umgrm::relation_table(true));
  ref::add_reference_table(r, umgrm::relation_table(false));
}

}  // namespace vd
