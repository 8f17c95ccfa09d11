// The receipts browse's menu bar (views, record operations, listings, the
// package bar) and its keys (Alt L, F2, F3, F10).

#include "documents/journals/tjur.h"
#include "documents/family/doc_browse.h"
#include "framework/commands/gcmd.h"
#include "goods/packages/pac.h"
#include "platform/console/keys.h"
#include "receipts/tranb/tran_browse_internal.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_actions.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/input/xtools_browse.h"

namespace vd::tran {

namespace {

using xb::Value;
using namespace ref::detail;

// The listing rules are 25 wide, the same width as the item labels (for example, "Receptie /
// doc.intrare   " is 22 characters plus 3 blanks).
constexpr size_t kListingWidth = 25;

// Every item and key works on the browse's current record.
const BrowseActions& actions() {
  // Built once, on the first call; every menu item and key below shares this one object, tied to
  // alias "tran" and to current_browse.
  static const BrowseActions a{"tran", current_browse};
  return a;
}

// The thirteenth view, "Campuri suplimentare", is offered only when tran has supplementary fields;
// otherwise view_items leaves out the last entry.
Value window_pulldown(std::shared_ptr<BrowseState> s) {
  return docbrowse::state_views(view_items(has_supplementary_fields()), s);
}

// The payables' listings belong to the whole family (or to "MR" itself).
Value listing_pulldown(const Journal& j) {
  // The two document listings always come first; the payables block and the " Selectiv " listings
  // follow.
  xb::Array items{H_NEWPCMD("Receptie / doc.intrare   ", actions().named_item("TRAN_MODEL", {}, true)),
                  H_NEWPCMD("e-Transport              ", actions().command_item("TRA_ET"))};
  // A family (not last level) or the "MR" journal gets the four payables listings; each report is
  // run with true for lei and false for currency.
  if (!j.last_level || j.code == "MR") {
    items.push_back(beep_item(menu_rule(kListingWidth, "")));
    items.push_back(H_NEWPCMD("Facturi de platit-lei    ", actions().named_item("TRAN_PRPLA", {Value(true)}, false)));
    items.push_back(H_NEWPCMD("Facturi de platit-valuta ", actions().named_item("TRAN_PRPLA", {Value(false)}, false)));
    items.push_back(H_NEWPCMD("Facturi scadente -lei    ", actions().named_item("TRAN_PRSCAD", {Value(true)}, false)));
    items.push_back(H_NEWPCMD("Facturi scadente -valuta ", actions().named_item("TRAN_PRSCAD", {Value(false)}, false)));
  }
  items.push_back(beep_item(menu_rule(kListingWidth, " Selectiv ")));
  items.push_back(H_NEWPCMD("Lista receptiilor        ", actions().named_item("TRAN_PRINT", {}, false)));
  items.push_back(H_NEWPCMD("Liste utilizator         ", actions().named_item("TRAN_REPO", {}, false)));
  items.push_back(H_NEWPCMD("Export in Excel          ", actions().named_item("X_XLS", {}, false)));
  return Value::array(std::move(items));
}

Value packages_item(const Journal& j) {
  // The package bar is built from the "TRAN" packages of this journal's key; packages_or_nil gives
  // nil when there is nothing to show, and bar_commands then leaves it out.
  Value packages = pac::BLDIEMENU("TRAN", tjur_key(j.code));
  return docbrowse::packages_or_nil(packages);
}

// --- Keys ------------------------------------------------------------------------------------

void print_current() { actions().run_named("TRAN_MODEL", {Value("P")}, true); }
void unpaid() { actions().run_named("HLP_TRANNEIN", {}, false); }
void operations() { docbrowse::run_operations(actions(), "tran"); }

// Creates the variable as public when it does not exist yet, then assigns it, so the general
// command can read the HCIF_ values.
void set_variable(const char* name, Value v) {
  xb::Runtime& r = xb::Runtime::current();
  if (!r.var(name)) r.make_public(name);
  r.assign(name, std::move(v));
}

}  // namespace

// Delegates to docbrowse, working on the table of the browse's current record.
bool has_supplementary_fields() { return docbrowse::has_supplementary_fields(actions().table()); }

// Beeps and stops unless all three hold: there is a current record, TIPFURN is "F", and VF_PART
// finds the partner "F"+FURNIZOR. The date sent is DATADOC, or DATAINT when DATADOC is not a date
// or is empty.
void company_status() {
  dbf::Table* t = actions().table();
  Partner firm;
  if (!actions().on_current() || text_of(t, "TIPFURN") != "F" || !VF_PART("F" + text_of(t, "FURNIZOR"), &firm)) {
    H_BEEPKEY();
    return;
  }
  Value date = field_of(t, "DATADOC");
  if (!date.is_date() || date.date().empty()) date = field_of(t, "DATAINT");
  set_variable("HCIF_COD", Value(text_of(t, "FURNIZOR")));
  set_variable("HCIF_CIF", Value(firm.fiscal));
  set_variable("HCIF_DATA", date);
  std::string result;
  (void)GCMD_EXEC("HCIF", "", result);
  // The three HCIF_ variables are blanked, not released, and "tran" is selected again so the
  // browse's area is the selected one after the command.
  for (const char* name : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA"}) set_variable(name, Value(""));
  (void)select_alias("tran");
}

// A last-level journal gets six commands; a family gets three, with labels padded by a blank on
// each side. The package bar and Esc come last in both cases.
Value bar_commands(std::shared_ptr<BrowseState> s) {
  const Journal& j = s->journal;
  xb::Array bar;
  if (j.last_level) {
    bar.push_back(H_NEWBCMD("Fereastra", window_pulldown(s)));
    bar.push_back(H_NEWBCMD("Vizualizare", actions().named_item("TRAN_VIEW", {}, true)));
    bar.push_back(H_NEWBCMD("Modificare", actions().named_item("TRAN_EDIT", {}, true)));
    bar.push_back(H_NEWBCMD("Adaugare", actions().named_item("TRAN_ADD", {}, false)));
    bar.push_back(H_NEWBCMD("Stergere", actions().named_item("TRAN_DELETE", {}, true)));
    bar.push_back(H_NEWBCMD("Listare", listing_pulldown(j)));
  } else {
    bar.push_back(H_NEWBCMD(" Fereastra ", window_pulldown(s)));
    bar.push_back(H_NEWBCMD(" Vizualizare ", actions().named_item("TRAN_VIEW", {}, true)));
    bar.push_back(H_NEWBCMD(" Listare ", listing_pulldown(j)));
  }
  Value packages = packages_item(j);
  if (!packages.is_nil()) bar.push_back(packages);
  // Esc's block always returns false.
  bar.push_back(H_NEWBCMD(j.last_level ? "Esc-revenire" : " Esc-revenire ", constant_block(Value(false))));
  return Value::array(std::move(bar));
}

// Each entry pairs a key, its help line, the native function it runs, and the script block text of
// the same action.
void set_keys(const Window& w) {
  docbrowse::set_browse_keys(
      w, {{con::alt_key('L'), "Alt L      - Listare receptie/doc.intrare", print_current, "{|| TRAN_MODEL('P')}"},
          {con::K_F2, "F2         - Facturi neplatite", unpaid, "{|| HLP_TRANNEIN()}"},
          {con::function_key(3), "F3         - Consultare stare firma", company_status, "{|| TRAN_HCIF()}"},
          {con::K_F10, "F10        - Operatii", operations, "{|| X_EXECIEF10('O', 'tran')}"}});
}

}  // namespace vd::tran
