// The issue documents browse's menu bar (screens, record operations,
// listings, the package bar) and its keys (Alt L, F2, F3, F10).

#include "documents/family/doc_browse.h"
#include "framework/commands/gcmd.h"
#include "goods/packages/pac.h"
#include "issues/fac/fac_browse_internal.h"
#include "platform/console/keys.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_actions.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/input/xtools_browse.h"

namespace vd::fac {

namespace {

using xb::Value;
using namespace ref::detail;

// The listing items are padded to 19 characters, as "F.neincasate-valuta" is, and the separator
// rules are drawn at that width.
constexpr size_t kListingWidth = 19;

// Every item and key works on the browse's current record.
const BrowseActions& actions() {
  // Built once on the first call; current_browse is kept as a function and called each time, so
  // the actions follow whichever browse is running.
  static const BrowseActions a{"fac", current_browse};
  return a;
}

Value screen_item(std::shared_ptr<BrowseState> s, Screen screen) {
  return docbrowse::view_item(static_cast<int>(screen), [s, screen] {
    // Choosing the screen already shown returns false and leaves the browse as it is; any other
    // screen sets rebuild and returns true, so run_screen reports the change.
    if (s->screen == screen) return false;
    s->screen = screen;
    s->rebuild = true;
    return true;
  });
}

Value window_pulldown(std::shared_ptr<BrowseState> s) {
  xb::Array items;
  // The supplementary screen is offered only when fac has fields after NB_UPD.
  for (Screen sc : screens(has_supplementary_fields())) items.push_back(H_NEWPCMD(screen_text(sc), screen_item(s, sc)));
  return Value::array(std::move(items));
}

// "Adaugare" is a pull-down when documents can also be imported one at a
// time through the "DFAC_" commands.
Value add_item() {
  // No "DFAC_" command gives a plain item; otherwise a pull-down with "Document" first and then
  // one item per command, named by its trimmed name and passing its code to FAC_IMPORT.
  const std::vector<GcmdListItem> imports = GCMD_LIST("DFAC_");
  if (imports.empty()) return H_NEWBCMD("Adaugare", actions().named_item("FAC_ADD", {}, false));
  xb::Array items{H_NEWPCMD("Document", actions().named_item("FAC_ADD", {}, false))};
  for (const GcmdListItem& c : imports)
    items.push_back(H_NEWPCMD(rtrim(c.name), actions().named_item("FAC_IMPORT", {Value(c.code)}, false)));
  return H_NEWBCMD("Adaugare", Value::array(std::move(items)));
}

Value listing_pulldown() {
  xb::Array items{H_NEWPCMD("Factura/doc.iesire ", actions().named_item("FAC_MODEL", {}, true)),
                  H_NEWPCMD("Trimitere email    ", actions().command_item("FAC_EE")),
                  H_NEWPCMD("e-Factura          ", actions().command_item("FAC_EF")),
                  H_NEWPCMD("e-Transport        ", actions().command_item("FAC_ET")),
                  beep_item(menu_rule(kListingWidth, "")),
                  H_NEWPCMD("F.neincasate-lei   ", actions().named_item("FAC_PRNEINC", {Value(true)}, false)),
                  H_NEWPCMD("F.neincasate-valuta", actions().named_item("FAC_PRNEINC", {Value(false)}, false)),
                  H_NEWPCMD("F.scadente-lei     ", actions().named_item("FAC_PRSCAD", {Value(true)}, false)),
                  H_NEWPCMD("F.scadente-valuta  ", actions().named_item("FAC_PRSCAD", {Value(false)}, false))};
  // The selective listings and the Excel export are left out in simplified mode.
  if (!simplified_mode()) {
    items.push_back(beep_item(menu_rule(kListingWidth, " Selectiv  ")));
    items.push_back(H_NEWPCMD("Lista facturilor   ", actions().named_item("FAC_PRINT", {}, false)));
    items.push_back(H_NEWPCMD("Liste utilizator   ", actions().named_item("FAC_REPO", {}, false)));
    items.push_back(H_NEWPCMD("Export in Excel    ", actions().named_item("X_XLS", {}, false)));
  }
  return Value::array(std::move(items));
}

Value packages_item() {
  // NIL when there are no packages, so the bar then has no packages item at all.
  Value packages = pac::BLDIEMENU("FAC_");
  return docbrowse::packages_or_nil(packages);
}

// --- Keys ------------------------------------------------------------------------------------

void print_current() { actions().run_named("FAC_MODEL", {Value("P")}, true); }
void uncollected() { actions().run_named("HLP_FACNEIN", {}, false); }
void company_status() {
  (void)actions().on_current();
  (void)FAC_HCIF();
  (void)select_alias("fac");
}
void operations() { docbrowse::run_operations(actions(), "fac_"); }

}  // namespace

bool has_supplementary_fields() { return docbrowse::has_supplementary_fields(actions().table()); }

Value bar_commands(std::shared_ptr<BrowseState> s) {
  xb::Array bar;
  bar.push_back(H_NEWBCMD("Fereastra", window_pulldown(s)));
  bar.push_back(H_NEWBCMD("Vizualizare", actions().named_item("FAC_VIEW", {}, true)));
  bar.push_back(H_NEWBCMD("Modificare", actions().named_item("FAC_EDIT", {}, true)));
  bar.push_back(add_item());
  bar.push_back(H_NEWBCMD("Stergere", actions().named_item("FAC_DELETE", {}, true)));
  bar.push_back(H_NEWBCMD("Listare", listing_pulldown()));
  Value packages = packages_item();
  if (!packages.is_nil()) bar.push_back(packages);
  // The block returns false, which leaves the bar.
  bar.push_back(H_NEWBCMD("Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(bar));
}

void set_keys(const Window& w) {
  // Each key comes with its help text, the function it runs and the text form of the block.
  docbrowse::set_browse_keys(
      w, {{con::alt_key('L'), "Alt L      - Listare factura/doc.iesire", print_current, "{|| FAC_MODEL('P')}"},
          {con::K_F2, "F2         - Facturi neincasate", uncollected, "{|| HLP_FACNEIN()}"},
          {con::function_key(3), "F3         - Consultare stare firma", company_status, "{|| FAC_HCIF()}"},
          {con::K_F10, "F10        - Operatii", operations, "{|| X_EXECIEF10('O', 'fac_')}"}});
}

}  // namespace vd::fac
