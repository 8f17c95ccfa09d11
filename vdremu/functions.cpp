#include "vdremu/functions.h"

#include "documents/accounts/account.h"
#include "framework/data/schema_registry.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/catalog/umgrm_schema.h"
#include "goods/taxes/icm_schema.h"
#include "goods/taxes/vama_schema.h"
#include "issues/fac/fac_schema.h"
#include "payments/inc/inc_schema.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/ref_schema.h"
#include "reference/rates/csch.h"
#include "vdremu/vdremu.h"

namespace vd {

// Each module registers its own table of functions.
XB_REGISTRATION void register_check_functions(xb::Registry& r);       // database checks and their report
XB_REGISTRATION void register_correction_functions(xb::Registry& r);  // corrections and recoding
XB_REGISTRATION void register_update_functions(xb::Registry& r);      // the update package

namespace {

// The goods tables whose indexes the reindex builds again: a damaged
// index file is built from its layout's key.
void register_repair_layouts() {
  using namespace schema;
  register_layouts({&nomm(), &grm(), &um(), &furn(), &clie(), &firm(), &per(), &gest(), &sect(), &loc(), &jud(),
                    &tari(), &tran(), &lotm(), &fac(), &facr(), &inc(), &csch(), &icm(), &vama(), &cnts()});
}

}  // namespace

XB_REGISTRATION void register_vdremu_functions(xb::Registry& r) {
  register_repair_layouts();
  register_check_functions(r);
  register_correction_functions(r);
  register_update_functions(r);
  vdremu::register_utility_main_functions(r);
}

}  // namespace vd
