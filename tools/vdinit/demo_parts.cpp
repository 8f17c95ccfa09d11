// The subsystems' shares of a demo database, gathered in building order.
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

// Builds the whole list afresh on each call, one DemoPart per subsystem's share.
std::vector<DemoPart> demo_parts() {
  // Order matters: payments_demo settles the invoices and receipts that issues_demo and
  // receipts_demo add, and both issues_demo and payments_demo rewrite document types already
  // present, so documents_demo must stay before them.
  return {output_demo(),   forms_demo(),     reference_demo(), refdata_demo(),  d394t_demo(),     documents_demo(),
          accounts_demo(), taxes_demo(),     umgrm_demo(),    stock_demo(),     packages_demo(),
          goods_demo(),    receipts_demo(),  receipt_scripts_demo(), issues_demo(),
          issue_scripts_demo(), issue_commands_demo(), payments_demo(), commands_demo(),
          facf_demo(),     vatj_demo(),      lotf_demo(),
          cash_lists_demo(), userfiles_demo(), vdremt_periods_demo(), vdremt_program_demo(),
          vdremt_journals_demo(), vdremt_decl_demo(), vdremt_statements_demo(), vdremt_tdoc_demo(),
          vdremt_listings_demo(), vdremt_legal_demo(), vdremt_xls_demo(), vdremo_demo(), vdremu_demo(),
          vdremu_checks_demo(), vdremu_corrections_demo(), vdremu_update_demo()};
}

}  // namespace vdinit
