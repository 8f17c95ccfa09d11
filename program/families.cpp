// The families every program links: the standard library comes with every
// runtime; every other layer registers here.
#include "program/families.h"

#include "cards/functions.h"
#include "documents/functions.h"
#include "framework/functions.h"
#include "goods/catalog/functions.h"
#include "goods/packages/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "issues/functions.h"
#include "output/functions.h"
#include "payments/functions.h"
#include "platform/console/functions.h"
#include "platform/dbf/functions.h"
#include "receipts/functions.h"
#include "reference/functions.h"
#include "ui/functions.h"
#include "userfiles/functions.h"

namespace vd::program {

// Registers every general-purpose function family on the registry r, one layer after another:
// first the table and console platform functions, then the framework, screens and output, then
// reference, documents and user files, and last the goods, receipts, issues, payments and cards
// families. Each call adds that layer's named functions, so scripts, formulas and parameters can
// call them.
XB_REGISTRATION void register_families(xb::Registry& r) {
  dbf::register_table_functions(r);
  con::register_console_functions(r);
  register_framework_functions(r);
  register_ui_functions(r);
  register_output_functions(r);
  register_reference_functions(r);
  register_documents_functions(r);
  register_userfiles_functions(r);
  register_taxes_functions(r);
  register_stocklib_functions(r);
  register_packages_functions(r);
  register_catalog_functions(r);
  register_receipts_functions(r);
  register_issues_functions(r);
  register_payments_functions(r);
  register_cards_functions(r);
}

}  // namespace vd::program
