// The partner-card browse's menu bar: the screens, the row view, the
// extractions, the operations and listings of each screen, the package
// bar, and the keys (Esc, F10).
#include "cards/facf/facf_browse_internal.h"
#include "cards/facf/facf_dialog.h"
#include "framework/session/xparam.h"
#include "goods/packages/pac.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_actions.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/menu.h"

namespace vd::facf {

namespace {

using xb::Value;
using namespace ref::detail;
using State = std::shared_ptr<BrowseState>;

// Both action sets are built once, on the first call. Each finds its window through current_browse
// and differs only in the side name.
const BrowseActions& actions(Side s) {
  static const BrowseActions client{"facf", current_browse}, supplier{"furf", current_browse};
  return s == Side::kClient ? client : supplier;
}

// The prefix of the named functions each side calls for viewing, listings and operations.
std::string prefix(Side s) { return s == Side::kClient ? "FACF_" : "FURF_"; }

// Probes for any row by going to the top, then returns to the saved record, so the browse's
// position is unchanged. An eof right after go_top means the table is empty.
bool has_rows(Side s) {
  dbf::Table* t = table_of(alias_of(s));
  if (!t) return false;
  const uint32_t here = t->recno();
  (void)t->go_top();
  const bool any = !t->eof();
  (void)t->go_to(here);
  return any;
}

// Wraps a void action in a menu block that always returns true.
Value block(std::function<void()> fn) {
  return native_block([fn = std::move(fn)](xb::Runtime&, std::span<Value>) {
    fn();
    return Value(true);
  });
}

// Leaves the browse so that it is built again on its (new) screen.
void rebuild(const State& s) {
  // The flag must be set before leaving; otherwise the browse would close instead of being
  // rebuilt.
  s->rebuild = true;
  leave_file_menu();
}

// Choosing the screen already shown returns true and changes nothing. Any other choice stores the
// new screen, leaves the browse for a rebuild and returns false.
Value screen_item(const State& s, int screen) {
  return native_block([s, screen](xb::Runtime&, std::span<Value>) {
    if (s->screen == screen) return Value(true);
    s->screen = screen;
    rebuild(s);
    return Value(false);
  });
}

Value window_pulldown(const State& s) {
  xb::Array items;
  // The VAT screen 4 is offered only when the last grouping level is F. For example, levels "A  F"
  // give letters "AF" and four items, while "A E" gives three.
  for (int i = 1; i <= (s->last_f() ? 4 : 3); ++i) items.push_back(H_NEWPCMD(screen_text(s->side, i), screen_item(s, i)));
  return Value::array(std::move(items));
}

// Viewing and repeating need at least one row; a new extraction does not. The browse is flagged
// and rebuilt only when the dialog reports a run, so a cancelled dialog leaves the browse as it
// was.
Value extraction_item(const State& s, const std::string& mode, char kind, char letter, bool needs_rows) {
  return block([s, mode, kind, letter, needs_rows] {
    if (needs_rows && !has_rows(s->side)) {
      H_BEEPKEY();
      return;
    }
    const bool ran = extraction_dialog(s->side, mode, std::string(1, kind), std::string(1, letter));
    if (ran) {
      s->extracted = true;
      rebuild(s);
    }
  });
}

Value extraction_pulldown(const State& s) {
  const bool client = s->side == Side::kClient;
  const bool provisions = client && provisions_kept();
  xb::Array items{H_NEWPCMD("Vizualizare criterii", extraction_item(s, "V", ' ', ' ', true)),
                  H_NEWPCMD("Extragere noua", extraction_item(s, "N", ' ', ' ', false)),
                  H_NEWPCMD("Repeta extragerea precedenta", extraction_item(s, "R", ' ', ' ', true))};
  // The separator line is left out only for the client side when provisions are kept and the
  // console has at most 25 rows.
  if (!client || con::console().screen().rows() > 25 || !provisions) items.push_back(beep_item(menu_rule(30, "")));
  items.push_back(beep_item("Extrageri tipice pentru:"));
  // Typical extractions flagged for provisions appear only when provisions are kept. provisions is
  // always false on the supplier side.
  for (const Typical& t : typicals(s->side))
    if (!t.provisions || provisions) items.push_back(H_NEWPCMD(t.item, extraction_item(s, "N", t.kind, t.letter, false)));
  return Value::array(std::move(items));
}

// An operation of another module; it beeps on an empty browse.
Value operation_item(const State& s, const std::string& fn) {
  // Beeps instead of running when the table has no rows.
  return block([s, fn] {
    if (!has_rows(s->side)) {
      H_BEEPKEY();
      return;
    }
    actions(s->side).run_named(fn, {}, true);
  });
}

// Listings run by name through the side's actions with their optional arguments. Unlike
// operations, they do no empty-table check here.
Value listing(const State& s, const char* text, const std::string& fn, std::vector<Value> args = {}) {
  return H_NEWPCMD(text, actions(s->side).named_item(fn, std::move(args), false));
}

// An extraction by document date keeps only the row listing and, for clients on screen 2, the
// penalties. Supplier penalties appear on screen 2 only without document dates. The overdue
// balance is offered on screens 1 and 4, and the VAT card and balance (argument "T") only when the
// last level is F.
Value listing_pulldown(const State& s) {
  const bool client = s->side == Side::kClient, doc_dates = s->stored.by_doc_date;
  const int screen = s->screen;
  const std::string p = prefix(s->side);
  // The client's currency and lei screens name the row list without the
  // trailing blank of the other two.
  const char* rows_item = !client ? "Facturi furnizori/Plati "
                          : screen == 2 || screen == 3 ? "Facturi clienti/Incasari"
                                                       : "Facturi clienti/Incasari ";
  xb::Array items{listing(s, rows_item, p + "PRINT")};
  if (!doc_dates) {
    items.push_back(beep_item(menu_rule(25, "")));
    items.push_back(listing(s, client ? "Fise clienti" : "Fise furnizori", p + "FISA"));
    items.push_back(listing(s, client ? "Balanta clienti" : "Balanta furnizori", p + "BALANTA"));
    if (!client && screen == 2) items.push_back(listing(s, "Penalitati de intirziere", p + "PENAL"));
    if (screen == 1 || screen == 4)
      items.push_back(listing(s, client ? "Balanta incasari restante" : "Balanta plati restante  ", p + "BALPLREST"));
    if (s->last_f()) {
      items.push_back(listing(s, client ? "Fise TVA la incasare" : "Fise TVA la plata", p + "FISA", {Value("T")}));
      items.push_back(listing(s, client ? "Balanta TVA la incasare" : "Balanta TVA la plata", p + "BALANTA", {Value("T")}));
    }
  }
  if (client && screen == 2) items.push_back(listing(s, "Penalitati de intirziere", p + "PENAL"));
  if (!doc_dates) {
    items.push_back(beep_item(menu_rule(25, "")));
    items.push_back(listing(s, "Liste utilizator", p + "REPO"));
    items.push_back(listing(s, "Export in Excel", "X_XLS"));
  }
  return Value::array(std::move(items));
}

// Provisions are calculated only for clients on screen 1 with F as the last level. Revaluation
// appears on screen 3 without document dates. When neither applies, nil is returned so the bar
// leaves out "Operatii".
Value operations_pulldown(const State& s) {
  xb::Array items;
  if (s->side == Side::kClient && s->screen == 1 && s->last_f())
    items.push_back(H_NEWPCMD("Calcul provizioane ", operation_item(s, "FACF_PROV")));
  if (s->screen == 3 && !s->stored.by_doc_date)
    items.push_back(H_NEWPCMD("Reevaluare facturi externe ", operation_item(s, prefix(s->side) + "REEV")));
  return items.empty() ? Value() : Value::array(std::move(items));
}

// Positions on the current record, runs the F10 operations menu for the side's table, and then
// refreshes the browse on the last record.
void operations_key(Side s) {
  (void)actions(s).on_current();
  (void)X_EXECIEF10("O", alias_of(s));
  actions(s).refresh(actions(s).last_record());
}

}  // namespace

// Requires the fac table to have a COD_PRV field and REEV_TIP to trim to "2". A missing parameter
// defaults to "1", which means provisions are not kept.
bool provisions_kept() {
  dbf::Table* fac = table_of("fac");
  if (!fac || fac->field_index("COD_PRV") < 0) return false;
  const Value v = XPARAM_V("FISE_CLIENTI", "REEV_TIP", Value("1"));
  return v.is_string() && xb::text::trim(v.str()) == "2";
}

// Bar order is fixed: window, view, extraction, optional operations, listings, optional package
// bar, then Esc. The package bar is added only when BLDIEMENU returns a non-empty array.
Value bar_commands(State s) {
  xb::Array bar;
  bar.push_back(H_NEWBCMD("Fereastra", window_pulldown(s)));
  bar.push_back(H_NEWBCMD("Vizualizare", block([s] {
                            if (!has_rows(s->side)) {
                              H_BEEPKEY();
                              return;
                            }
                            actions(s->side).run_named(prefix(s->side) + "VIEW", {}, true);
                          })));
  bar.push_back(H_NEWBCMD("Extragere", extraction_pulldown(s)));
  const Value ops = operations_pulldown(s);
  if (!ops.is_nil()) bar.push_back(H_NEWBCMD("Operatii", ops));
  bar.push_back(H_NEWBCMD("Listare", listing_pulldown(s)));
  Value packages = pac::BLDIEMENU(s->side == Side::kClient ? "FACF" : "FURF");
  if (packages.deref().is_array() && !packages.deref().arr().empty()) bar.push_back(packages.deref());
  bar.push_back(H_NEWBCMD("Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(bar));
}

void set_keys(const Window& w, Side s) {
  // Esc leaves with false, the same value as the bar's Esc item.
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  // F10 runs the operations menu and returns true. The text form names the side's table alias.
  kind::set_func_key_action(w, con::K_F10, "F10        - Operatii", native_block([s](xb::Runtime&, std::span<Value>) {
                              operations_key(s);
                              return Value(true);
                            }, s == Side::kClient ? "{|| X_EXECIEF10('O', 'facf')}" : "{|| X_EXECIEF10('O', 'furf')}"));
}

}  // namespace vd::facf
