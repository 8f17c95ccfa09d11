// VDREMT's main menu, built from the installed x-file kinds, and its loop,
// which brings the permanent period back after every action.
#include <algorithm>
#include <array>

#include "framework/commands/gcmd.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/window.h"
#include "userfiles/filewin/filewin.h"
#include "program/screens.h"
#include "vdremt/vdremt.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt {

using namespace mainmod;

namespace {

using xb::Value;
using Rows = xb::Array;

Value pad(const char* title, bool own = false, Value action = Value()) {
  // A pad row holds "M", the title, the own-action flag and the action.
  return Value::array({Value("M"), Value(title), Value(own), std::move(action)});
}

// A kind row, "2" plus a prefix, stands for the menu item of that x-file kind.
Value kind(const char* prefix) { return Value::array({Value("2"), Value(prefix)}); }

Value command(const std::string& text, Value action, bool enabled = true) {
  // A command row holds "C", the text, the enabled flag and the action.
  return Value::array({Value("C"), Value(text), Value(enabled), std::move(action)});
}

// The width is clamped to at least 1 (0 gives one '\xC4'), and choosing the line only returns
// true.
Value separator(int width) { return command(std::string(static_cast<size_t>(std::max(width, 1)), '\xC4'), constant_block(Value(true))); }

bool any_installed(std::initializer_list<const char*> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [](const char* p) { return kind_installed(p); });
}

int widest(std::initializer_list<const char*> prefixes, int minimum = 1) {
  return filewin::SAL_MENU_CALC_WIDTH(std::vector<std::string>(prefixes.begin(), prefixes.end()), minimum);
}

void add_kinds(Rows& rows, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes) rows.push_back(kind(p));
}

// A general command run from the menu; asks first when confirm is set.
Value command_action(const GcmdListItem& item, bool confirm) {
  return native_block(
      [item, confirm](xb::Runtime&, std::span<Value>) {
        // With confirm set, "D" is passed to GCMD_BEGIN; when GCMD_BEGIN fails, the action returns
        // true without running the command.
        if (!GCMD_BEGIN(item.code, item.name, item.expl, "", confirm ? Value("D") : Value(false))) return Value(true);
        std::string result;
        // The command's result text is not used; GCMD_END follows the run.
        GCMD_RUN("", result);
        GCMD_END();
        return Value(true);
      },
      "{|| GCMD_EXEC(\"" + item.code + "\")}");
}

void init_pad(Rows& rows) {
  rows.push_back(pad("Init."));
  rows.push_back(kind("L_"));
  const std::vector<GcmdListItem> commands = catalog_entry("gcmd") ? GCMD_LIST("I") : std::vector<GcmdListItem>{};
  // The line between the periods and the init commands appears only with two or more commands; its
  // width is the longest name, so "Closing" gives 7.
  if (commands.size() > 1) {
    size_t width = 1;
    for (const GcmdListItem& c : commands) width = std::max(width, c.name.size());
    rows.push_back(separator(static_cast<int>(width)));
  }
  for (const GcmdListItem& c : commands) rows.push_back(command(c.name, command_action(c, false)));
  // The line before J_ appears only when the notes table is catalogued.
  if (catalog_entry("j_")) rows.push_back(separator(widest({"L_", "J_"})));
  rows.push_back(kind("J_"));
}

void vat_pad(Rows& rows) {
  rows.push_back(pad("Sit.TVA"));
  add_kinds(rows, {"T2", "T1", "T6", "T5"});
  // A fixed 20-character line is added only when both groups have an installed kind.
  if (any_installed({"T1", "T2", "T5", "T6"}) && any_installed({"T4", "T3", "T7"})) rows.push_back(separator(20));
  add_kinds(rows, {"T4", "T3", "T7"});
}

void declarations_pad(Rows& rows) {
  rows.push_back(pad("Declaratii"));
  add_kinds(rows, {"E2", "E7", "P6", "E4", "E3", "E6", "E8", "E9"});
  // E5 is set apart only when it and some earlier declaration are both installed.
  if (any_installed({"E2", "E7", "P6", "E4", "E3", "E6", "E8", "E9"}) && kind_installed("E5"))
    rows.push_back(separator(widest({"E2", "E7", "P6", "E4", "E3", "E6", "E8", "E9", "E5"})));
  add_kinds(rows, {"E5"});
}

void statements_pad(Rows& rows) {
  // One width, computed over every kind on the pad, is used for both separators.
  const int width = widest({"C_", "C1", "C2", "F_", "F1", "F2", "R1", "S1", "S2", "N1", "S3", "S4"});
  rows.push_back(pad("Fise"));
  const bool customers = any_installed({"C_", "C1", "C2"});
  const bool suppliers = any_installed({"F_", "F1", "F2"});
  const bool others = any_installed({"R1", "S1", "S2", "N1", "S3", "S4"});
  add_kinds(rows, {"C_", "C1", "C2"});
  if (customers && suppliers) rows.push_back(separator(width));
  add_kinds(rows, {"F_", "F1", "F2"});
  // The second line appears only when some customer or supplier kind and some other kind are
  // installed.
  if ((customers || suppliers) && others) rows.push_back(separator(width));
  add_kinds(rows, {"R1", "S1", "S2", "N1", "S3", "S4"});
}

void utilities_pad(Rows& rows) {
  if (catalog_entry("gcmd") == 0) return;
  const std::vector<GcmdListItem> commands = GCMD_LIST("U");
  // Without general commands of type "U", the pad is left out entirely.
  if (commands.empty()) return;
  rows.push_back(pad("Utilitare"));
  for (const GcmdListItem& c : commands) rows.push_back(command(c.name, command_action(c, true)));
}

void catalogues_pad(Rows& rows) {
  // The "per" entry alone does not open this pad.
  if (!catalog_entry("firm") && !catalog_entry("loc") && !catalog_entry("jud") && !catalog_entry("tari")) return;
  rows.push_back(pad("Cataloage"));
  const std::pair<const char*, const char*> items[] = {{"firm", "Firme     "}, {"per", "Persoane  "},
                                                       {"loc", "Localitati"}, {"jud", "Judete    "},
                                                       {"tari", "Tari      "}};
  for (const auto& [alias, text] : items)
    if (catalog_entry(alias)) rows.push_back(command(text, late_action("OP_" + xb::text::upper_ascii(alias))));
}

Value parameters_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        OP_XPARAM("E", "S_PARAM", "Parametri");
        // D394_SERIIMODEL is emptied after every edit of the parameters.
        rt().assign("D394_SERIIMODEL", Value(""));
        return Value(true);
      },
      "{|| OP_XPARAM(\"E\", \"S_PARAM\", \"Parametri\")}");
}

void configuration_pad(Rows& rows) {
  rows.push_back(pad("Configurare"));
  const Value tdoc_mode = var_value("TDOC_MODE");
  // The item is enabled only when the "tjur" test at start-up passed and "tdoc" is catalogued.
  const bool types = tdoc_mode.is_logical() && tdoc_mode.logical() && catalog_entry("tdoc");
  rows.push_back(command("Tipuri de documente", late_action("OP_TDOC"), types));
  rows.push_back(command("Constante si functii", late_action("OP_CF")));
  rows.push_back(command("Dictionar", late_action("OP_DICT")));
  rows.push_back(command("Parametri", parameters_action()));
  // The P_/N_/P1/N2 group is added only when P_ or P1 is installed, with a line at least 20 wide.
  if (!any_installed({"P_", "P1"})) return;
  rows.push_back(separator(widest({"P_", "N_", "P1", "N2"}, 20)));
  add_kinds(rows, {"P_", "N_", "P1", "N2"});
}

// The action of the chosen pad and item, from BLDMENU's commands.
Value chosen_action(const Value& commands, int bar, int item) {
  const Value& c = commands.deref();
  // Bars and items are 1-based; any index outside them gives an empty Value.
  if (!c.is_array() || bar < 1 || bar > static_cast<int>(c.arr().size())) return {};
  const Value& b = c.arr()[static_cast<size_t>(bar - 1)].deref();
  if (!b.is_array() || b.arr().size() < BC_ACTION) return {};
  const Value& a = b.arr()[BC_ACTION - 1].deref();
  // A bar whose action is not an array acts by itself, without items.
  if (!a.is_array()) return a;
  if (item < 1 || item > static_cast<int>(a.arr().size())) return {};
  const Value& p = a.arr()[static_cast<size_t>(item - 1)].deref();
  return p.is_array() && p.arr().size() >= PC_ACTION ? p.arr()[PC_ACTION - 1].deref() : Value();
}

// The saved permanent catalogue entries of the period tables.
void restore_permanent_entries() {
  const Value saved = var_value("H_FILE0");
  if (!saved.is_array()) return;
  for (const Value& row : saved.arr()) {
    const Value& r = row.deref();
    // Each row must hold the entry number in slot 2 and a detail array of at least six values in
    // slot 3; other rows are skipped.
    if (!r.is_array() || r.arr().size() < 3 || !r.arr()[1].deref().is_number()) continue;
    const Value& d = r.arr()[2].deref();
    if (!d.is_array() || d.arr().size() < 6) continue;
    const int n = static_cast<int>(r.arr()[1].deref().number().v);
    CatalogEntry e = catalog_get(n);
    auto text = [&](size_t i) { return d.arr()[i].deref().is_string() ? d.arr()[i].deref().str() : std::string(); };
    e.path = text(0);
    e.name = text(1);
    e.user = text(2);
    // All kIndexSlots index names are cleared first, so the extra names of the temporary entry do
    // not survive.
    e.index_files.assign(kIndexSlots, "");
    if (const Value& idx = d.arr()[3].deref(); idx.is_array())
      for (size_t k = 0; k < idx.arr().size() && k < kIndexSlots; ++k)
        e.index_files[k] = idx.arr()[k].deref().is_string() ? idx.arr()[k].deref().str() : "";
    e.key = text(4);
    e.mode = text(5);
    catalog_replace(n, e);
  }
}

}  // namespace

Value main_menu_structure() {
  Rows rows;
  init_pad(rows);
  vat_pad(rows);
  declarations_pad(rows);
  statements_pad(rows);
  utilities_pad(rows);
  catalogues_pad(rows);
  configuration_pad(rows);
  // Its action yields false, the same value X_ESC gives when " Da " is chosen.
  rows.push_back(pad("Terminare", true, constant_block(Value(false))));
  return Value::array(std::move(rows));
}

// The order matters: DATAAPPL0 stores the values by position, and restore_permanent_period assigns
// them back by the same index.
constexpr std::array<const char*, 7> kPeriodVariables = {"PERIOADA", "NUMEPERIOADA", "DATAAPPL", "DATA_INC",
                                                        "DATA_SF",  "TRIMESTRU",    "SEMESTRU"};

void mainmod::save_permanent_period() {
  // An engaged result means SAVE_DAPPL exists and has done the saving, whatever value it returned.
  if (call_if_present("SAVE_DAPPL")) return;
  // The periods module keeps it; without it the main module keeps the same.
  xb::Array saved;
  for (const char* name : kPeriodVariables) saved.push_back(var_value(name));
  rt().assign("DATAAPPL0", Value::array(std::move(saved)));
}

void mainmod::restore_permanent_period() {
  // The tables are closed before DEL_FTMP, so the temporary files are not open while they are
  // deleted.
  close_all_tables();
  call_if_present("DEL_FTMP");
  restore_permanent_entries();
  // Clearing PERIOADATEMP lets X_OPTLOC("$") follow the troubleshooting mode again.
  rt().assign("PERIOADATEMP", Value(false));
  rt().assign("NUMEPERTEMP", Value(""));
  const Value saved = var_value("DATAAPPL0");
  // A DATAAPPL0 with fewer than seven values leaves the period variables as they are.
  if (saved.is_array() && saved.arr().size() >= 7)
    for (size_t i = 0; i < kPeriodVariables.size(); ++i) rt().assign(kPeriodVariables[i], saved.arr()[i].deref());
  X_INFGEN();
}

void mainmod::main_menu_loop() {
  // The menu is built once per loop; the lambda captures commands by reference, which holds only
  // because run_main_menu returns before commands goes out of scope.
  const Value commands = filewin::BLDMENU(main_menu_structure());
  const Window menu = ::vd::program::new_menu_bar(kMenuTitle, commands);
  ::vd::program::run_main_menu(
      program(), menu, [&commands](int b, int i) { return chosen_action(commands, b, i); }, restore_permanent_period);
}

}  // namespace vd::vdremt
