// The cash register browse's menu bar (views, record operations, sheet
// closing, listings, the package bar) and its keys (Alt L, F2, F10).

#include "documents/family/doc_browse.h"
#include "goods/packages/pac.h"
#include "payments/incb/inc_browse_internal.h"
#include "platform/console/keys.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_actions.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/menu.h"

namespace vd::inc {

namespace {

using xb::Value;
using namespace ref::detail;

// Every item and key works on the browse's current record.
const BrowseActions& actions() {
  // Built once on first use, over the "inc" table and whichever browse is current.
  static const BrowseActions a{"inc", current_browse};
  return a;
}

Value window_pulldown(std::shared_ptr<BrowseState> s) {
  // view_items leaves out the supplementary view when inc has no supplementary fields.
  return docbrowse::state_views(view_items(has_supplementary_fields()), s);
}

bool on_balance() {
  dbf::Table* t = actions().table();
  // True only on a current record whose kind is "S".
  return actions().on_current() && text_of(t, "TIPIP") == "S";
}

// A balance has no printed document.
void print_document(std::vector<Value> args) {
  // A balance beeps and returns without calling INC_PMODEL.
  if (on_balance()) {
    H_BEEPKEY();
    return;
  }
  actions().run_named("INC_PMODEL", args, true);
}

Value document_item() {
  // The menu item ignores its arguments, prints with none, and reports success.
  return native_block([](xb::Runtime&, std::span<Value>) {
    print_document({});
    return Value(true);
  }, "{|| INC_PMODEL()}");
}

// A line that names the selective listings below it and does nothing.
Value title_item(const char* text) { return H_NEWPCMD(text, constant_block(Value(true))); }

Value listing_pulldown() {
  // The beep_item rules separate groups of items.
  xb::Array items{H_NEWPCMD("Document inc/plata", document_item()),
                  beep_item(menu_rule(19, "")),
                  H_NEWPCMD("Fila utilizator    ", actions().named_item("INC_PFILA", {Value("1")}, false)),
                  H_NEWPCMD("Fila utilizator-sel", actions().named_item("INC_PFILA", {Value("S")}, false)),
                  H_NEWPCMD("Fila tip registru  ", actions().named_item("INC_PRINTREG", {}, false)),
                  H_NEWPCMD("Fila tip borderou  ", actions().named_item("INC_PRINTBOR", {}, false)),
                  beep_item(menu_rule(18, "")),
                  title_item("Listare selectiva: "),
                  H_NEWPCMD(" -in lei           ", actions().named_item("INC_PRINT", {Value("")}, false))};
  // The currency listing appears only when the journal keeps a non-blank currency, that is, not in
  // lei.
  if (!xb::text::trim(journal_currency()).empty())
    items.push_back(H_NEWPCMD(" -in valuta si lei ", actions().named_item("INC_PRINT", {Value("V")}, false)));
  items.push_back(H_NEWPCMD(" -liste utilizator ", actions().named_item("INC_REPO", {}, false)));
  items.push_back(H_NEWPCMD("Export in Excel    ", actions().named_item("X_XLS", {}, false)));
  return Value::array(std::move(items));
}

Value family_listing_pulldown() {
  // A family's listing always offers the currency listing and adds the journal balances.
  return Value::array({H_NEWPCMD("Solduri jurnale   ", actions().named_item("INC_SOLD", {}, false)),
                       title_item("Listare selectiva:"),
                       H_NEWPCMD("-in lei           ", actions().named_item("INC_PRINT", {Value("")}, false)),
                       H_NEWPCMD("-in valuta si lei ", actions().named_item("INC_PRINT", {Value("V")}, false)),
                       H_NEWPCMD("-liste utilizator ", actions().named_item("INC_REPO", {}, false)),
                       H_NEWPCMD("Export in Excel   ", actions().named_item("X_XLS", {}, false))});
}

Value packages_item(const Journal& j) {
  // Packages built for the "INC_" prefix and the journal code; packages_or_nil gives nil when
  // there are none.
  Value packages = pac::BLDIEMENU("INC_", j.code);
  return docbrowse::packages_or_nil(packages);
}

// --- Keys ------------------------------------------------------------------------------------

void print_current() { print_document({Value("P")}); }
// F2 runs INC_SUM on the current record.
void split_sum() { actions().run_named("INC_SUM", {}, true); }
void operations() { docbrowse::run_operations(actions(), "inc"); }

}  // namespace

bool has_supplementary_fields() { return docbrowse::has_supplementary_fields(actions().table()); }

// Both bars start with the view pulldown. Then comes the full or reduced set of commands, then the
// packages pulldown when there is one, then Esc, whose block returns false.
Value bar_commands(std::shared_ptr<BrowseState> s) {
  const Journal& j = s->journal;
  xb::Array bar;
  if (j.last_level) {
    bar.push_back(H_NEWBCMD("Fereastra", window_pulldown(s)));
    bar.push_back(H_NEWBCMD("Vizualiz", actions().named_item("INC_VIEW", {}, true)));
    bar.push_back(H_NEWBCMD("Modificare", actions().named_item("INC_EDIT", {}, true)));
    bar.push_back(H_NEWBCMD("Adaugare", actions().named_item("INC_ADD", {}, false)));
    bar.push_back(H_NEWBCMD("Inchidere", actions().named_item("INC_INCH", {}, false)));
    bar.push_back(H_NEWBCMD("Stergere", actions().named_item("INC_DELETE", {}, true)));
    bar.push_back(H_NEWBCMD("Listare", listing_pulldown()));
  } else {
    bar.push_back(H_NEWBCMD("Fereastra", window_pulldown(s)));
    bar.push_back(H_NEWBCMD("Vizualizare ", actions().named_item("INC_VIEW", {}, true)));
    bar.push_back(H_NEWBCMD("Listare selectiva ", family_listing_pulldown()));
  }
  Value packages = packages_item(j);
  if (!packages.is_nil()) bar.push_back(packages);
  // The Esc label is shorter in a last-level journal.
  bar.push_back(H_NEWBCMD(j.last_level ? "Esc" : "Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(bar));
}

void set_keys(const Window& w) {
  // Each key has its help line, the function it runs, and the script text shown for it.
  docbrowse::set_browse_keys(
      w, {{con::K_F2, "F2         - Suma cumulata document", split_sum, "{|| INC_SUM()}"},
          {con::alt_key('L'), "Alt L      - Listare document inc/plata", print_current, "{|| INC_PMODEL('P')}"},
          {con::K_F10, "F10        - Operatii", operations, "{|| X_EXECIEF10('O', 'inc')}"}});
}

}  // namespace vd::inc
