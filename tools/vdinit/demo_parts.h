// One function a subsystem's share of the demo database; each lives in its
// own demo_<share>.cpp beside this file.
#pragma once

#include "tools/vdinit/demo_db.h"

namespace vdinit {

DemoPart output_demo();     // listings, printers
DemoPart forms_demo();      // the forms folder and user report forms over the demo's browses
DemoPart reference_demo();  // the reference tables kept through the common pattern
DemoPart refdata_demo();    // partners, dictionary rubrics, legal constants
DemoPart d394t_demo();      // the VAT declaration's correspondences and numbering ranges
DemoPart documents_demo();  // journal and document types
DemoPart accounts_demo();   // working month, rates, the accounting product's database
DemoPart taxes_demo();      // customs tariff, VAT rates and operation codes, excise
DemoPart umgrm_demo();      // units of measure, article groups, article relations
DemoPart packages_demo();   // package commands of the goods catalogue
DemoPart stock_demo();      // the stock library's parameter sections
DemoPart goods_demo();      // goods catalogue and stock lots
DemoPart receipts_demo();   // receipt journals and types, receipts and their lots
DemoPart receipt_scripts_demo();  // receipt types' validation scripts and printed form
DemoPart issues_demo();     // issue journals and types, clients, invoices and their lines
DemoPart issue_scripts_demo();  // issue types' validation and posting scripts, printed form, print command
DemoPart issue_commands_demo();  // the invoices' e-mail, e-invoice and e-transport commands
DemoPart payments_demo();   // cash journals' types, opening balances and sheets
DemoPart commands_demo();   // general commands (opening files, exports)
DemoPart facf_demo();       // the partner-card work tables, empty
DemoPart vatj_demo();       // ageing intervals, the VAT journals among the F10 operations
DemoPart lotf_demo();       // the stock-card work table (keyed layout unless simple_cards)
// The card table's catalogue record in the layout the options choose.
void lotf_catalogue(const Options& o, std::vector<vd::schema::CatalogRecord>* catalogue);
DemoPart cash_lists_demo();  // the journal balances' groups and currency columns
DemoPart vdremt_program_demo();  // the reports program's utility and unattended command
DemoPart userfiles_demo();  // the user files' definitions, tables and records (X2, U3-U5, J_, N5, N6)
DemoPart vdremt_periods_demo();  // the reports program's period file L_ around the working month
DemoPart vdremt_journals_demo();  // the reports program's VAT journals T1-T4 and correspondences P1
DemoPart vdremt_decl_demo();  // the reports program's VAT declaration 300: P_, N_, E3 and the command D300
DemoPart vdremt_statements_demo();  // the reports program's customer and supplier statements
DemoPart vdremt_tdoc_demo();        // user-file records printed through a document type's form
DemoPart vdremt_listings_demo();    // the VAT journals' layout columns, listings and exports
DemoPart vdremt_legal_demo();       // the VAT journals' legal listings
DemoPart vdremt_xls_demo();
DemoPart vdremo_demo();              // the second goods program: its parameters and simplified mode
DemoPart vdremu_demo();              // the utility program: its "UU" utilities
DemoPart vdremu_checks_demo();       // the database checks' report folder and data
DemoPart vdremu_corrections_demo();  // the corrections' general commands
DemoPart vdremu_update_demo();       // an update package beside the demo         // the VAT journals' spreadsheet templates

}  // namespace vdinit
