// One place where every library that gives scripts functions adds its
// register call, so xbeval can call all of them.  The standard library is
// registered by the Runtime itself.
#include "tools/xbeval_registry.h"

#include "documents/functions.h"
#include "framework/functions.h"
#include "goods/catalog/functions.h"
#include "issues/functions.h"
#include "payments/functions.h"
#include "cards/functions.h"
#include "receipts/functions.h"
#include "goods/packages/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "vdremi/vdremi.h"
#include "output/functions.h"
#include "platform/console/functions.h"
#include "platform/dbf/functions.h"
#include "reference/functions.h"
#include "ui/functions.h"
#include "userfiles/functions.h"
#include "vdremt/functions.h"
#include "vdremu/functions.h"

namespace xb {

XB_REGISTRATION void register_all(Registry& r) {
  dbf::register_table_functions(r);
  con::register_console_functions(r);
  vd::register_framework_functions(r);
  vd::register_ui_functions(r);
  vd::register_output_functions(r);
  vd::register_reference_functions(r);
  vd::register_documents_functions(r);
  vd::register_userfiles_functions(r);
  vd::register_taxes_functions(r);
  vd::register_stocklib_functions(r);
  vd::register_packages_functions(r);
  vd::register_catalog_functions(r);
  vd::register_receipts_functions(r);
  vd::register_issues_functions(r);
  vd::register_payments_functions(r);
  vd::register_cards_functions(r);
  vd::register_goods_functions(r);
  vd::register_vdremt_functions(r);
  vd::register_vdremu_functions(r);
}

}  // namespace xb
