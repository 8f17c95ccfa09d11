// VDREMI's main menu: its bars and items, and the loop that runs it.
#include "vdremi/vdremi_menu.h"

#include <algorithm>

#include "framework/session/xparam.h"
#include "program/screens.h"
#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"
#include "vdremi/variant.h"
#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/window.h"

namespace vd {

namespace vdremi {

namespace {

using xb::Value;

using Items = std::vector<MainMenuItem>;

MainMenuItem item(const char* text, const char* function, std::vector<Value> args = {}) {
  // The function is looked up by name when the item is chosen, so an operation registered after
  // the menu is built is still found.
  return {text, late_action(function, std::move(args)), false};
}

// Choosing a separator returns true, so the menu simply comes back.
MainMenuItem separator() { return {"", constant_block(Value(true)), true}; }

// A user-file kind's item runs its pull-down, compiled when chosen.
Value kind_action(int position) {
  // The call text is built once, when the menu is built, and is evaluated as script text each time
  // the item is chosen.
  std::string text = "PullDwnOp (" + xb::str_number(position, 2, 0) + ")";
  return native_block(
      [text](xb::Runtime& r, std::span<Value>) {
        // Without PULLDWNOP the item is inert: it returns true and the menu comes back.
        if (!r.registry().find("PULLDWNOP")) return Value(true);
        return r.eval(text);
      },
      "{|| " + text + "}");
}

// Appends the kind's item when the kind is on; true when it was.
bool add_kind(Items& items, const char* code) {
  std::optional<UserFileKind> k = active_kind(code);
  if (!k) return false;
  // The item text is the kind's list name from slot 2.
  items.push_back({k->name, kind_action(k->position), false});
  return true;
}

bool any_active(std::initializer_list<const char*> codes) {
  // Lets a bar add a separator only when at least one kind of its group will follow it.
  return std::any_of(codes.begin(), codes.end(), [](const char* c) { return active_kind(c).has_value(); });
}

// Texts padded to the widest one (at least min_width); separators that
// wide.
MainMenuBar bar(const char* text, Items items, size_t min_width = 0) {
  // The width is the larger of min_width and the longest item text. For example, the "Parti" bar
  // with minimum 10 has "Localitati" as its longest item, also 10, so "Firme" gets 5 trailing
  // spaces.
  size_t width = min_width;
  for (const MainMenuItem& i : items) width = std::max(width, i.text.size());
  // The width is never below any text's length, so the padding count cannot underflow. Separators
  // become lines of '\xC4' that are exactly width long.
  for (MainMenuItem& i : items) i.text = i.separator ? std::string(width, '\xC4') : i.text + std::string(width - i.text.size(), ' ');
  // A bar with a pull-down has a nil action of its own; its items carry the actions.
  return {text, std::move(items), Value()};
}

// A bar with no items runs its own action directly when chosen.
MainMenuBar plain_bar(const char* text, Value action) { return {text, {}, std::move(action)}; }

MainMenuBar catalogues() {
  Items i{item("Nomenclator articole", "OP_NOMM"), item("Grupe de articole", "OP_GRM"),
          item("Unitati de masura", "OP_UM"),      item("Taxe vamale", "OP_VAMA"),
          item("Cote TVA", "OP_ICM"),              item("Accize", "OP_ACC"),
          item("Cursuri de schimb", "OP_CSCH"),    item("Constante si functii", "OP_CF")};
  add_kind(i, "X2");
  // The separator is added only when one of N5, N9 or J_ is on, so the bar never ends in an empty
  // group.
  if (any_active({"N5", "N9", "J_"})) {
    i.push_back(separator());
    for (const char* k : {"N9", "N5", "J_"}) add_kind(i, k);
  }
  return bar("Cataloage", std::move(i), 20);
}

MainMenuBar receipts() {
  Items i{item("Receptii/Intrari", "OP_TRAN"), item("Loturi de intrare", "OP_LOTM", {Value(), Value("I")})};
  add_kind(i, "F5");
  i.insert(i.end(), {separator(), item("Fise furnizori", "OP_FURF"), separator(),
                     item("Furnizori/articole", "OP_FURN")});
  if (any_active({"F3"})) {
    i.push_back(separator());
    add_kind(i, "F3");
  }
  return bar("Intrari", std::move(i), 18);
}

MainMenuBar stocks() {
  // Only layout 1 selects OP_LOTF1; every other value selects OP_LOTF0.
  const char* cards = program().stock_card_layout == 1 ? "OP_LOTF1" : "OP_LOTF0";
  return bar("Stocuri", {item("Loturi de stoc", "OP_LOTM", {Value(), Value("S")}), separator(),
                         item("Fise de magazie", cards)}, 15);
}

MainMenuBar issues() {
  Items i{item("Facturi/Iesiri", "OP_FAC"), item("Loturi de iesire", "OP_FACR")};
  add_kind(i, "C5");
  i.insert(i.end(), {separator(), item("Fise clienti", "OP_FACF"), separator(),
                     item("Clienti/articole", "OP_CLIE")});
  if (any_active({"C3"})) {
    i.push_back(separator());
    add_kind(i, "C3");
  }
  return bar("Iesiri", std::move(i), 16);
}

MainMenuBar accounting() {
  // No minimum width is given, so the bar is as wide as "Functii de conturi".
  return bar("Contab.", {item("Contare", "OP_CEXP"), item("Functii de conturi", "OP_CNTS"),
                         item("Luna curenta", "OP_STAT", {Value(false)})});
}

MainMenuBar partners() {
  return bar("Parti", {item("Firme", "OP_FIRM"), item("Persoane", "OP_PER"), item("Gestiuni", "OP_GEST"),
                       item("Sectii", "OP_SECT"), separator(), item("Localitati", "OP_LOC"),
                       item("Judete", "OP_JUD"), item("Tari", "OP_TARI")}, 10);
}

// "Parametri": the parameter editor, then what depends on parameters is
// read again.
Value parameters_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        OP_XPARAM("E", "S_PARAM", "Parametri");
        // Each re-read runs only if its function is registered. Their order after the editor
        // matters, because they pick up the values just saved.
        call_if_present("GET_CENTRU", {Value(), Value(true)});
        for (const char* fn : {"GET_BONF", "XR_REEVTIP", "XF_REEVTIP"}) call_if_present(fn, {Value(true)});
        return Value(true);
      },
      "{|| OP_XPARAM(\"E\", \"S_PARAM\", \"Parametri\")}");
}

MainMenuBar types() {
  Items i{item("Jurnale", "OP_TJUR"), item("Documente", "OP_TDOC"), separator(), item("Dictionar", "OP_DICT")};
  if (any_active({"X1", "X3", "N4", "N6"})) {
    for (const char* k : {"X1", "X3", "N4", "N6"}) add_kind(i, k);
    // This separator divides the kind group from "Parametri" and is added only when the group
    // exists.
    i.push_back(separator());
  }
  // "Parametri" runs a native block directly instead of looking up a function by name.
  i.push_back({"Parametri", parameters_action(), false});
  return bar("Tipuri", std::move(i), 9);
}

Value bar_commands(const std::vector<MainMenuBar>& bars) {
  xb::Array cmds;
  for (const MainMenuBar& b : bars) {
    // A bar without items becomes a single command carrying its own action.
    if (b.items.empty()) {
      cmds.push_back(H_NEWBCMD(b.text, b.action));
      continue;
    }
    xb::Array pull;
    // Every item, separators included, gets a pull command, so item numbers match the positions in
    // b.items that main_menu_action uses.
    for (const MainMenuItem& i : b.items) pull.push_back(H_NEWPCMD(i.text, i.action));
    cmds.push_back(H_NEWBCMD(b.text, Value::array(std::move(pull))));
  }
  return Value::array(std::move(cmds));
}

}  // namespace

void main_menu_loop() {
  const ProgramVariant& v = current_variant();
  // The variant builds the spec, so each variant has its own bars, title and first highlighted
  // bar.
  const MainMenuSpec spec = v.main_menu();
  const std::vector<MainMenuBar>& bars = spec.bars;
  // bars refers into spec, which lives until the loop ends, so the lambda below can safely map
  // each choice back to its action.
  const Window menu = new_main_menu(bars, spec.title, spec.first_bar);
  ::vd::program::run_main_menu(
      program(), menu, [&bars](int b, int i) { return main_menu_action(bars, b, i); }, v.after_menu_action);
}

}  // namespace vdremi

std::vector<MainMenuBar> main_menu_bars() {
  using namespace vdremi;
  // "Terminare" returns .F., the only result that ends the loop.
  return {catalogues(), receipts(), stocks(), issues(), plain_bar("Incasari/Plati", late_action("OP_INC")),
          accounting(), partners(), types(), plain_bar("Terminare", constant_block(xb::Value(false)))};
}

Window new_main_menu(const std::vector<MainMenuBar>& bars, const std::string& title, int first_bar) {
  return ::vd::program::new_menu_bar(title, vdremi::bar_commands(bars), first_bar);
}

xb::Value main_menu_action(const std::vector<MainMenuBar>& bars, int bar, int item) {
  // A bar number out of range yields nil.
  if (bar < 1 || bar > static_cast<int>(bars.size())) return {};
  const MainMenuBar& b = bars[static_cast<size_t>(bar - 1)];
  // A bar without items yields its own action whatever the item number. A bar with a pull-down
  // yields nil for item 0 or an item out of range.
  if (b.items.empty() || item < 1 || item > static_cast<int>(b.items.size())) return b.items.empty() ? b.action : xb::Value();
  return b.items[static_cast<size_t>(item - 1)].action;
}

// The public names below forward to the internal builders so that other programs' menus get the
// same shapes.
MainMenuItem menu_item(const char* text, const char* function, std::vector<xb::Value> args) {
  return vdremi::item(text, function, std::move(args));
}
MainMenuItem menu_separator() { return vdremi::separator(); }
bool add_kind_item(std::vector<MainMenuItem>& items, const char* code) { return vdremi::add_kind(items, code); }
bool any_kind_active(std::initializer_list<const char*> codes) { return vdremi::any_active(codes); }
MainMenuBar menu_bar(const char* text, std::vector<MainMenuItem> items, size_t min_width) {
  return vdremi::bar(text, std::move(items), min_width);
}
MainMenuBar plain_menu_bar(const char* text, xb::Value action) { return vdremi::plain_bar(text, std::move(action)); }

}  // namespace vd
