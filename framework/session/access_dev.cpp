// The password question, the developer tools (Ctrl F5) and the
// troubleshooting mode, with the module's script bindings.
#include <algorithm>

#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/commands/prgexec_text.h"
#include "framework/session/prompts.h"
#include "framework/session/state_hold.h"
#include "framework/session/xparam.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/cp852.h"

namespace vd {

namespace {

using xb::Value;

// Field width of the developer password question, passed to ask_password.
constexpr int kDeveloperWidth = 8;
// Wrong entries allowed within one question before it gives up with the tools still closed.
constexpr int kDeveloperAttempts = 3;   // per question
// Failures count across the whole run, not per question. A first question with three wrong entries
// leaves failures at 3 and the tools closed. The first wrong entry of the next question makes it
// 4, above this limit, and the tools lock until reset_developer_tools.
constexpr int kDeveloperFailures = 3;   // more than this locks the tools

// The module's run-wide state, one instance built on the first call of dev().
// reset_developer_tools clears the tools' part and keeps the installed password source, menu and
// editors.
struct DevState {
  DevToolsState state = DevToolsState::kClosed;
  int failures = 0;
  bool state_table_open = false;
  // Set only by open_state_table when the default opening is exclusive. held_state_area clears it
  // once the table is no longer open exclusively.
  int held_area = 0;  // the state table's area while held alone
  std::function<std::string()> password_source;
  DeveloperMenu menu;
  std::function<void()> editor, outside_editor;
};

DevState& dev() {
  static DevState s;
  return s;
}

// Empty until set_password_prompt installs a hook; ask_password then uses the screen's question.
PasswordPrompt& prompt_hook() {
  static PasswordPrompt p;
  return p;
}

xb::Runtime& rt() { return xb::Runtime::current(); }

// --- Developer password -----------------------------------------------------------------

std::string parameter_password() {
  // A one-pair list asking for key PAROLA, with "" as the value kept when the key is absent.
  xb::Array pairs{Value::array(xb::Array{Value("PAROLA"), Value("")})};
  Value v;
  // A failure to read the section or the key gives "", which ask_developer_password treats as not
  // configured.
  if (!XPARAM_SCT(kParamSubmemo, "DEZVOLTARE", pairs) || !XPARAM_GV(pairs, "PAROLA", v)) return "";
  // A value that is not a string also counts as no password.
  return v.is_string() ? v.str() : "";
}

// The question; an accepted password opens the tools, more than three
// failures in the run lock them, Esc leaves them closed.
void ask_developer_password() {
  DevState& d = dev();
  std::string wanted = developer_password();
  // Both the setting and the entry are upper-cased with the cp852 rules, so the comparison ignores
  // case.
  xb::cp852::upper(wanted);
  // No failure is counted and the state stays as the caller left it (kBusy); the caller turns that
  // back into kClosed.
  if (wanted.empty()) {
    prompt::error("Instrumentele de dezvoltare nu sunt configurate !", 2);
    return;
  }
  for (int i = 0; i < kDeveloperAttempts; ++i) {
    std::optional<std::string> entry = ask_password(" Parola dezvoltator: ", kDeveloperWidth);
    // Esc ends the question at once and counts no failure.
    if (!entry) return;
    // The entry is trimmed, so blanks around it do not matter.
    std::string typed = script::trim(*entry);
    xb::cp852::upper(typed);
    if (typed == wanted) {
      d.state = DevToolsState::kOpen;
      return;
    }
    prompt::error("Parola eronata !", 2);
    if (++d.failures > kDeveloperFailures) {
      d.state = DevToolsState::kLocked;
      return;
    }
  }
}

}  // namespace

// Used for writes of stored code. Every open state counts as the password given, so a password
// accepted at Ctrl F5 also serves here.
bool developer_access() {
  DevState& d = dev();
  switch (d.state) {
    case DevToolsState::kOpen:
    case DevToolsState::kEditor:
    case DevToolsState::kChoosingEditor:
      return true;
    case DevToolsState::kClosed:
      // kBusy marks a question in progress. The question moves it to kOpen or kLocked. Any other
      // outcome (Esc, no setting, three wrong entries under the limit) leaves kBusy, which goes
      // back to kClosed so the next call asks again.
      d.state = DevToolsState::kBusy;
      ask_developer_password();
      if (d.state == DevToolsState::kBusy) d.state = DevToolsState::kClosed;
      return d.state == DevToolsState::kOpen;
    // kBusy (a question already running) and kLocked refuse without asking.
    default:
      return false;
  }
}

namespace {

void developer_menu(bool at_main_menu, bool in_notes, std::string& mode) {
  DevState& d = dev();
  std::vector<std::string> items = developer_menu_items(at_main_menu, in_notes, mode);
  // An installed menu hook replaces the screen's pull-down.
  int chosen = d.menu ? d.menu("Instrumente de dezvoltare", items)
                      : prompt::pull_down("Instrumente de dezvoltare", items, "Enter      - Executare operatie", "*");
  // Esc (0) or an answer outside 1..size does nothing.
  if (chosen < 1 || chosen > static_cast<int>(items.size())) return;
  const std::string& item = items[static_cast<size_t>(chosen) - 1];
  if (item == "Seteaza $" || item == "Anuleaza $") {
    X_SETDELDOL("<", item == "Seteaza $", mode);
  } else if (d.editor || rt().registry().find("OP_GCMD")) {
    // While the editor runs the state is kEditor, so a Ctrl F5 inside it offers the outside-editor
    // choice instead of this menu.
    d.state = DevToolsState::kEditor;
    // The guard sets kOpen again when the editor returns or when an exception, such as ProgramEnd,
    // leaves it.
    struct Back {
      ~Back() { dev().state = DevToolsState::kOpen; }
    } back;
    if (d.editor) d.editor();
    else {
      std::vector<Value> none;  // the editor lives above this layer
      (void)rt().call("OP_GCMD", none);
    }
  }
}

// --- Troubleshooting mode ---------------------------------------------------------------

void set_definition_access(const std::string& mode) {
  // Definition tables that the catalogue does not define are skipped.
  for (const char* alias : {"cmpf", "cmps", "tfl"})
    if (int n = catalog_entry(alias)) set_catalog_access_mode(n, mode);
}

void switch_mode(bool on, std::string& mode) {
  mode = on ? "$" : "";
  // The exclusive default affects only tables opened afterwards, which is why X_SETDELDOL closes
  // and reopens the state table.
  dbf::WorkAreas::of(rt()).default_exclusive = on;
  // The troubleshooting mode makes cmpf, cmps and tfl writable; leaving it makes them read-only
  // again.
  set_definition_access(on ? "W" : "R");
}

// Closes the state table, whoever opened it, so that it opens again under
// the new sharing; the station's hold on it ends.
void close_state_table() {
  // Restores the work area that was selected before the close.
  nl::AreaRestore keep_selection;
  dev().held_area = 0;
  // Closed only when the catalogue defines stat and its area is in use.
  if (catalog_entry("stat") > 0 && dbf::WorkAreas::of(rt()).used(catalog_entry("stat"))) H_CLOSEALIAS("stat");
  dev().state_table_open = false;
}

// Opens the state table under the default sharing; in troubleshooting
// mode this station then holds it alone.
bool open_state_table() {
  const int n = catalog_entry("stat");
  // The catalogue defines no state table: nothing to open, which counts as success.
  if (n == 0) return true;
  nl::AreaRestore keep_selection;
  QuietRetries quiet;
  dev().state_table_open = H_USEALIAS("stat", Value(), "", -3);
  // The area counts as held only under the exclusive default, that is, in troubleshooting mode.
  if (dev().state_table_open && dbf::WorkAreas::of(rt()).default_exclusive) dev().held_area = n;
  return dev().state_table_open;
}

}  // namespace

// The state table's area while this station holds it alone, else 0.
int held_state_area() {
  const int n = dev().held_area;
  // Closed meanwhile by other means: no longer held.
  const dbf::Table* t = n > 0 ? dbf::WorkAreas::of(rt()).table(n) : nullptr;
  if (n > 0 && !(t && t->exclusive())) dev().held_area = 0;
  return dev().held_area;
}

void set_password_prompt(PasswordPrompt prompt) { prompt_hook() = std::move(prompt); }

std::optional<std::string> ask_password(const std::string& label, int width) {
  if (prompt_hook()) return prompt_hook()(label, width);
  return prompt::password(label, width);
}

// Installed hooks are kept; only the state, the failures and the held table are forgotten.
void reset_developer_tools() {
  DevState& d = dev();
  d.state = DevToolsState::kClosed;
  d.failures = 0;
  d.state_table_open = false;
  d.held_area = 0;
}

DevToolsState developer_tools_state() { return dev().state; }
void set_developer_tools_state(DevToolsState s) { dev().state = s; }

void set_developer_password_source(std::function<std::string()> source) {
  dev().password_source = std::move(source);
}

std::string developer_password() {
  // An installed source replaces the parameters. Either result is trimmed, so a setting of blanks
  // only counts as empty.
  std::string p = dev().password_source ? dev().password_source() : parameter_password();
  return script::trim(p);
}

std::vector<std::string> developer_menu_items(bool at_main_menu, bool in_notes, const std::string& mode) {
  std::vector<std::string> items;
  // The mode switch is offered only at the main menu, outside the notes and when the access mode
  // is not "R". Its text follows the current mode: "Anuleaza $" when the mode is "$", "Seteaza $"
  // otherwise.
  if (at_main_menu && !in_notes && H_SETACCESMODE() != "R") items.push_back(mode == "$" ? "Anuleaza $" : "Seteaza $");
  items.push_back("Actualizare Comenzi/utilitare");
  return items;
}

void set_developer_menu(DeveloperMenu menu) { dev().menu = std::move(menu); }

void set_command_editor(std::function<void()> editor, std::function<void()> choose_outside_editor) {
  dev().editor = std::move(editor);
  dev().outside_editor = std::move(choose_outside_editor);
}

bool X_DEZVOPT(bool at_main_menu, bool in_notes, const std::string&, std::string& mode, bool) {
  DevState& d = dev();
  switch (d.state) {
    case DevToolsState::kClosed:
      d.state = DevToolsState::kBusy;
      ask_developer_password();
      if (d.state == DevToolsState::kBusy) d.state = DevToolsState::kClosed;
      // The menu follows at once after an accepted password, within the same Ctrl F5.
      if (d.state == DevToolsState::kOpen) developer_menu(at_main_menu, in_notes, mode);
      return true;
    case DevToolsState::kOpen:
      developer_menu(at_main_menu, in_notes, mode);
      return true;
    case DevToolsState::kEditor:
      // Inside the editor, Ctrl F5 opens the outside-editor choice when a hook is installed or
      // SET_SEDITORE is registered; otherwise it beeps.
      if (!d.outside_editor && !rt().registry().find("SET_SEDITORE")) break;
      d.state = DevToolsState::kChoosingEditor;
      if (d.outside_editor) d.outside_editor();
      else {
        std::vector<Value> none;
        (void)rt().call("SET_SEDITORE", none);
      }
      // Back to kEditor after the choice, so the editor's guard still finds the editor state and
      // later restores kOpen.
      d.state = DevToolsState::kEditor;
      return true;
    // kBusy, kChoosingEditor and kLocked have nothing to offer and only beep.
    default:
      break;
  }
  prompt::key_beep();
  return true;
}

bool X_SETDELDOL(const std::string& what, bool on, std::string& mode) {
  if (what != "<") {
    close_state_table();
    return true;
  }
  // The mode and the default sharing change first; the state table is then closed and reopened, so
  // that it opens under the new sharing.
  switch_mode(on, mode);
  close_state_table();
  if (open_state_table()) return true;
  // When the reopen fails after switching on, the mode is switched back off and the table reopened
  // under the shared default. A failure after switching off, or of that second reopen, ends the
  // program at level 1.
  if (on) {
    switch_mode(false, mode);
    prompt::error("Setare abandonata!", 2);
    if (open_state_table()) return true;
  }
  H_END(kEndConfig, "Fisierul Stare nu poate fi redeschis!");
}

// --- Script bindings ---------------------------------------------------------------------

namespace {

using xb::Args;

// Missing arguments become "", the test's own defaults.
Value s_x_accestest(Args& a) { return Value(X_ACCESTEST(a.str(1, ""), a.str(2, ""))); }

// H_PURGEALIAS(list): the list's aliases that the catalogue defines.
Value s_h_purgealias(Args& a) {
  std::vector<std::string> in;
  // A single string counts as a one-item list; in an array, items that are not strings are
  // dropped.
  if (a[1].is_string()) in.push_back(a[1].str());
  else
    for (const Value& v : *a.array(1))
      if (v.deref().is_string()) in.push_back(v.deref().str());
  xb::Array out;
  for (const std::string& alias : H_PURGEALIAS(in)) out.emplace_back(alias);
  return Value::array(std::move(out));
}

std::string mode_arg(Args& a, size_t i) {
  return a[i].is_string() ? a[i].str() : "";
}

// Argument 4 is passed by reference: the mode, which the menu's switch may change, is written back
// to it.
Value s_x_dezvopt(Args& a) {
  std::string mode = mode_arg(a, 4);
  X_DEZVOPT(a.log(1, false), a.log(2, false), mode_arg(a, 3), mode, a.log(5, false));
  a.set_ref(4, Value(mode));
  return Value(true);
}

// Argument 3 is passed by reference and receives the mode as X_SETDELDOL left it.
Value s_x_setdeldol(Args& a) {
  std::string mode = mode_arg(a, 3);
  X_SETDELDOL(a.str(1, ""), a.log(2, false), mode);
  a.set_ref(3, Value(mode));
  return Value(true);
}

// The script names and their adaptors, added to the registry by register_access_functions.
const xb::FunctionEntry kAccessFunctions[] = {
    {"X_ACCESTEST", s_x_accestest},
    {"H_PURGEALIAS", s_h_purgealias},
    {"X_DEZVOPT", s_x_dezvopt},
    {"X_SETDELDOL", s_x_setdeldol},
};

}  // namespace

XB_REGISTRATION void register_access_functions(xb::Registry& r) { r.add(kAccessFunctions); }

}  // namespace vd
