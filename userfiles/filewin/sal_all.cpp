// The file window of a user-file kind: a browse of its records under a menu
// bar made of its file windows, record windows and lists, with its
// operations on F10.
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "userfiles/filewin/columns.h"
#include "userfiles/filewin/filewin_window.h"

namespace vd::filewin {

namespace {

using xb::Value;

// One state per nested SAL_ALL call; window_state reads the innermost one.
std::vector<FileWindowState>& states() {
  static std::vector<FileWindowState> s;
  return s;
}

struct StatePush {
  // The destructor pops the state even when SAL_ALL is left early, so the stack always matches the
  // nesting.
  StatePush() { states().emplace_back(); }
  ~StatePush() { states().pop_back(); }
};

Value beep_block() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    H_BEEPKEY();
    return Value(true);
  });
}

// The lock marker (the field whose code is the prefix) of the browse's
// record is filled: the record is not modified from here.
bool locked_record(const Window& browse) {
  // Gives false when there is no record, when no open field bears the prefix's code, or when the
  // value cannot be read. A text counts as filled when it is not blank; any other non-nil value
  // counts as filled unless it is the number 0. For example, "  " and 0 are not filled.
  if (!browse || browse_recno(browse) == 0) return false;
  const sal::Field* f = sal::field(prefix());
  dbf::Table* t = sal::current_table();
  Value v;
  if (!f || !f->open || !t || !t->get(f->table_field(), &v).ok()) return false;
  return v.is_string() ? !xb::text::trim(v.str()).empty() : !v.is_nil() && !(v.is_number() && v.n() == 0);
}

// A menu whose items follow the record: its pull-down is built when the
// command becomes current; without items the command only beeps.
Value menu_command(const std::string& text, char menu, const Window& browse) {
  Value cmd = H_NEWBCMD(text, beep_block());
  // Both captures are weak. A strong hold on the command stored inside its own slot would form a
  // reference cycle.
  std::weak_ptr<xb::Array> weak = cmd.array_ptr();
  std::weak_ptr<xb::Array> wb = browse.value().array_ptr();
  // The prepare slot rebuilds the pull-down each time the command becomes current, so its items
  // follow the browse's record. Until then, the action only beeps.
  cmd.arr()[BC_PREPARE - 1] = native_block([weak, wb, menu](xb::Runtime&, std::span<Value>) {
    auto c = weak.lock();
    if (!c) return Value();
    const Window w = Window::from(Value(wb.lock()));
    (void)nl::areas().select(sal::X_FIL());
    // The "E" menu gets no items on a locked record, so choosing it only beeps.
    Value items = menu == 'E' && locked_record(w) ? Value() : SAL_BLDPULLDWN(menu, w);
    (*c)[BC_ACTION - 1] = items.is_array() && !items.arr().empty() ? items : beep_block();
    return Value();
  });
  return cmd;
}

// "Stergere": the first record window that may delete the record.
Value delete_command(const Window& browse) {
  std::weak_ptr<xb::Array> wb = browse.value().array_ptr();
  // No pull-down is shown here: the first delete item found when "Stergere" is chosen runs at
  // once, and with none the command beeps.
  return H_NEWBCMD("Stergere", native_block([wb](xb::Runtime&, std::span<Value>) {
                     const Value items = SAL_BLDPULLDWN('D', Window::from(Value(wb.lock())));
                     if (items.arr().empty()) {
                       H_BEEPKEY();
                       return Value(true);
                     }
                     return eval_action(items.arr()[0].deref().arr()[PC_ACTION - 1]);
                   }));
}

Value bar_commands(const Window& browse) {
  const FileWindowState& s = window_state();
  xb::Array cmds;
  // Only the definitions are tested here, not the record, so a command such as "Vizual." can
  // appear on the bar yet beep on a record that fails its test.
  auto offers = [&s](char m) { return !menu_definitions(m, s.filter_field, s.filter_value).empty(); };
  // The "Fereastra" items do not depend on the record, so they are built once, when the bar is.
  if (offers('F')) cmds.push_back(H_NEWBCMD("Fereastra", SAL_BLDPULLDWN('F', browse)));
  if (offers('V')) cmds.push_back(menu_command("Vizual.", 'V', browse));
  if (offers('E')) cmds.push_back(menu_command("Modif.", 'E', browse));
  if (offers('A')) cmds.push_back(menu_command("Adaugare", 'A', browse));
  if (offers('D')) cmds.push_back(delete_command(browse));
  if (offers('L')) cmds.push_back(menu_command("Listare selectiva", 'L', browse));
  // The last command returns false, which ends the menu bar.
  cmds.push_back(H_NEWBCMD("Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

// F10: the operations that run on the browse's record.
void operations_key(const Window& browse) {
  std::weak_ptr<xb::Array> wb = browse.value().array_ptr();
  // The operations pull-down is rebuilt on each press; with no operations for this record, the key
  // only beeps.
  kind::set_func_key_action(browse, con::K_F10, "F10        - Operatii",
                            native_block([wb](xb::Runtime&, std::span<Value>) {
                              const Window w = Window::from(Value(wb.lock()));
                              const Value items = SAL_BLDPULLDWN('O', w);
                              if (items.arr().empty()) {
                                H_BEEPKEY();
                                return Value();
                              }
                              Window p = H_NEWPULLDOWN("", 7, std::nullopt, std::nullopt,
                                                       Value("Operatii/" + nl::lower(list_name())), {}, items);
                              set_key_in(p.exit_keys(), H_NEWKEY(13, "", constant_block(Value(true))));
                              set_key_in(p.exit_keys(), H_NEWKEY(27, "", constant_block(Value(false))));
                              const Value r = H_POPUPWINDOW(p).deref();
                              const int i = pulldown_choice(p);
                              // An action runs only on Enter and with a choice inside the list.
                              if (truthy(r) && i >= 1 && i <= static_cast<int>(items.arr().size()))
                                (void)eval_action(items.arr()[static_cast<size_t>(i - 1)].deref().arr()[PC_ACTION - 1]);
                              return Value();
                            }));
}

// F2: the secondary pick lists of the active column's field, when a column
// has any.
void secondary_key(const Window& browse) {
  // F2 is set only when SAL_HLPFM exists and gives a block for at least one column's field. It is
  // asked once for each position here, and again for the active column on each press.
  if (!registered("SAL_HLPFM")) return;
  bool any = false;
  for (int pos : window_state().positions)
    if (pos > 0 && call_named("SAL_HLPFM", {Value::num(pos)}).is_block()) any = true;
  if (!any) return;
  std::weak_ptr<xb::Array> wb = browse.value().array_ptr();
  const std::vector<int> positions = window_state().positions;
  kind::set_func_key_action(browse, con::K_F2, "F2         - Ajutor suplimentar",
                            native_block([wb, positions](xb::Runtime&, std::span<Value>) {
                              const Window w = Window::from(Value(wb.lock()));
                              const Value& p = w.slot(W_PARAMS).deref();
                              // The active column comes from the window's FP_COLUMN parameter,
                              // with 0 when it is absent, and is counted from 1. For example,
                              // column 3 uses positions[2].
                              const int col = p.is_array() && p.arr().size() >= FP_COLUMN && p.arr()[FP_COLUMN - 1].deref().is_number()
                                                  ? static_cast<int>(p.arr()[FP_COLUMN - 1].deref().n())
                                                  : 0;
                              if (col < 1 || col > static_cast<int>(positions.size())) return Value();
                              const Value b = call_named("SAL_HLPFM", {Value::num(positions[static_cast<size_t>(col - 1)])});
                              if (b.is_block()) (void)eval_action(b);
                              return Value();
                            }));
}

std::string window_title(int window) {
  std::optional<sal::Definition> d = sal::find_definition(prefix(), '2', two_digits(window));
  // The title is the list name, followed by " / " and the window definition's name when that
  // definition is found.
  return list_name() + (d ? " / " + d->name : std::string());
}

// One run of the browse on a window; the window chosen from "Fereastra"
// when the run ended for it, else 0.
int run_window(int window, bool opening) {
  FileWindowState& s = window_state();
  // The state is cleared on every run, so a filter or chosen window left by the previous window is
  // not carried over; chosen_window stays 0 unless "Fereastra" sets it.
  s = FileWindowState{};
  const Layout l = build_layout(window, opening);
  s.filter_field = l.filter_field;
  s.filter_value = l.filter_value;
  s.positions = l.positions;
  const con::Screen& scr = con::console().screen();
  const std::string alias = nl::lower(prefix());
  // The browse takes rows 6 to one above the last screen row. Its parameters are the alias, the
  // active column, the line and the order, with nil when the order is 0.
  Window browse = H_NEWFILEWINDOW("", 6, 0, scr.max_row() - 1, scr.max_col(), {}, {}, l.columns,
                                  Value::array({Value(alias), Value::num(l.active), Value::num(l.line),
                                                l.order > 0 ? Value::num(l.order) : Value()}));
  s.prefix = prefix();
  s.browse = browse;
  // Both names hold the browse so that formulas run from the window can reach it.
  rt().make_private("MY_WFILE", browse.value());
  rt().make_private("X_WFILE", browse.value());
  operations_key(browse);
  secondary_key(browse);
  Window bar = H_NEWMENUBAR("", 1, 0, scr.max_col(), Value(window_title(window)), {}, bar_commands(browse));
  set_key_in(bar.exit_keys(), H_NEWKEY(27, "Esc        - Revenire", constant_block(Value(false))));
  (void)nl::areas().select(sal::X_FIL());
  (void)H_FILEMENU(browse, bar);
  return s.chosen_window;
}

}  // namespace

FileWindowState& window_state() {
  // Outside any SAL_ALL call, callers get one shared static state.
  static FileWindowState outside;
  return states().empty() ? outside : states().back();
}

Value choose_window_action(int window) {
  return native_block([window](xb::Runtime&, std::span<Value>) {
    // The chosen window is recorded first and then the menu is left, so that run_window returns
    // it; the false result also ends the current command.
    window_state().chosen_window = window;
    leave_file_menu();
    return Value(false);
  });
}

bool SAL_ALL() {
  // Without a current table no window is opened, and false is returned.
  if (!sal::current_table()) return false;
  xb::Runtime::PrivateScope scope(rt());
  const StatePush push;
  bool opening = true;
  // The first run opens window 1 with opening true. Each later run opens the window picked from
  // "Fereastra" with opening false, until a run returns 0. For example, 1 → choose 3 →
  // run_window(3, false) → Esc gives 0, and the loop ends.
  for (int window = 1; window > 0; opening = false) window = run_window(window, opening);
  return true;
}

}  // namespace vd::filewin
