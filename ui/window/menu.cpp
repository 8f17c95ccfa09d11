// Menu commands, the layout of bars, pull-downs and buttons, their drawing,
// and the help pages of a menu.
//
// A bar (framed, untitled) with its junctions and one open pull-down:
//
//   ┌────────┬─────────┬──────────────┐
//   │Fisiere │Documente│Iesire        │   commands row = top + 1
//   └────────┴─────────┴──────────────┘   bottom = top + 2
//
//   ┌────────────┐                        top = bar bottom + 2
//   │ Deschidere │
//   │ ────────── │                        a separator: skipped
//   │ Terminare  │
//   └────────────┘
#include <algorithm>

#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/menu_internal.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

using namespace menu;

// --- Commands ----------------------------------------------------------------------------

xb::Value H_NEWBCMD(const std::string& text, const xb::Value& action, const xb::Value& reserved,
                    const xb::Value& prepare) {
  return xb::Value::array({xb::Value(text), action, reserved, prepare});
}

xb::Value H_NEWPCMD(const std::string& text, const xb::Value& action, const xb::Value& reserved,
                    int shortcut) {
  return xb::Value::array({xb::Value(text), action, reserved, xb::Value::num(shortcut)});
}

bool is_separator(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(' ');
  const char first = text[b], last = text[e];
  return (first == '-' && last == '-') || (first == '\xC4' && last == '\xC4');
}

namespace menu {

const xb::Value& cmd_slot(const xb::Value& cmd, size_t slot) {
  static const xb::Value nil;
  const xb::Value& c = cmd.deref();
  if (!c.is_array() || c.arr().size() < slot) return nil;
  return c.arr()[slot - 1].deref();
}

std::string cmd_text(const xb::Value& cmd) {
  const xb::Value& t = cmd_slot(cmd, 1);
  return t.is_string() ? t.str() : std::string();
}

const xb::Array& commands(const Window& w) {
  static const xb::Array none;
  const xb::Value& items = w.slot(W_ITEMS).deref();
  return items.is_array() ? items.arr() : none;
}

int command_count(const Window& w) { return static_cast<int>(commands(w).size()); }

bool inactive(const Window& w, int i) {
  if (i < 1 || i > command_count(w)) return true;
  return is_separator(cmd_text(commands(w)[static_cast<size_t>(i - 1)]));
}

namespace {

const xb::Value& state_at(const Window& w, size_t i) {
  static const xb::Value nil;
  const xb::Value& st = w.slot(W_STATE).deref();
  return st.is_array() && st.arr().size() >= i ? st.arr()[i - 1].deref() : nil;
}

}  // namespace

int bar_col(const Window& bar, int i) { return kind::num_at(state_at(bar, 1), static_cast<size_t>(i)); }
int bar_row(const Window& bar) { return kind::num_at(bar.slot(W_STATE), 2); }
bool bar_prepares(const Window& bar) {
  const xb::Value& v = state_at(bar, 3);
  return v.is_logical() && v.logical();
}
Window served_browse(const Window& bar) { return Window::from(state_at(bar, 4)); }
void set_served_browse(const Window& bar, const Window& browse) {
  kind::set_at(bar.slot(W_STATE), 4, browse.value());
}

bool has_pulldown(const Window& bar, int i) {
  if (i < 1 || i > command_count(bar)) return false;
  return cmd_slot(commands(bar)[static_cast<size_t>(i - 1)], BC_ACTION).is_array();
}

Window opener(const Window& pulldown) { return Window::from(state_at(pulldown, 3)); }

void paint_bar_command(const Window& bar, int i, int colour) {
  if (i < 1 || i > command_count(bar)) return;
  std::string text = cmd_text(commands(bar)[static_cast<size_t>(i - 1)]);
  if (i == command_count(bar) && bar.framed())
    text = kind::fit(text, std::max(bar.num(W_RIGHT) - bar_col(bar, i), static_cast<int>(text.size())));
  kind::put(bar_row(bar), bar_col(bar, i), text, colour);
}

void paint_pull_command(const Window& p, int i, int colour) {
  if (i < 1 || i > command_count(p)) return;
  const con::Rect r = p.rect();
  const std::string text = " " + cmd_text(commands(p)[static_cast<size_t>(i - 1)]);
  if (p.kind() == 't') {
    kind::put(r.top, r.left, kind::fit(text, r.width()), colour);
    return;
  }
  kind::put(kind::num_at(p.slot(W_STATE), 2) + i - 1, r.left + 1, kind::fit(text, r.width() - 2), colour);
}

}  // namespace menu

// --- Shared construction ----------------------------------------------------------------------

namespace {

con::Screen& screen() { return con::console().screen(); }

using kind::title_text;
using kind::with_kind;

Window arg_window(std::span<xb::Value> a) { return Window::from(a.empty() ? xb::Value() : a[0]); }

int menu_help_position = 1;

xb::Value menu_help_of_active() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    H_HLPMENU(H_ACTWINDOW());
    return xb::Value();
  }, "{|| H_HLPMENU(H_ACTWINDOW())}");
}

// The two keys every menu starts with.
void menu_keys(const Window& w) {
  kind::set_func_key_action(w, -10, "Shift F1   - Ajutor documentatie si taste", menu_help_of_active());
  kind::set_exit_key(w, 27, "Esc        - Revenire fara selectie", xb::Value(false));
}

size_t longest_command(const xb::Value& cmds) {
  size_t n = 0;
  if (cmds.deref().is_array())
    for (const xb::Value& c : cmds.deref().arr()) n = std::max(n, cmd_text(c).size());
  return n;
}

// --- Bar -------------------------------------------------------------------------------------

struct BarLayout {
  int left = 0, right = 0;
  std::vector<int> cols;
};

BarLayout bar_layout(const xb::Value& cmds, Coord left, Coord right) {
  BarLayout l;
  int col = (left ? *left : 0) + 1, width = col;
  if (cmds.deref().is_array())
    for (const xb::Value& c : cmds.deref().arr()) {
      l.cols.push_back(col);
      width = col + static_cast<int>(cmd_text(c).size());
      col = width + 1;
    }
  if (!left) {
    l.left = std::max((screen().max_col() - width - 1) / 2, 0);
    l.right = l.left + width;
    for (int& c : l.cols) c += l.left;
  } else {
    l.left = *left;
    l.right = std::max(right.value_or(0), width);
  }
  return l;
}

bool any_prepare(const xb::Value& cmds) {
  if (!cmds.deref().is_array()) return false;
  for (const xb::Value& c : cmds.deref().arr())
    if (cmd_slot(c, BC_PREPARE).is_block()) return true;
  return false;
}

// The frame of an untitled bar carries a junction above and below each
// line between commands.
xb::Value bar_frame(const xb::Value& box_frame) {
  return native_block([box_frame](xb::Runtime& rt, std::span<xb::Value> a) {
    if (box_frame.is_block()) rt.call(box_frame, a);
    Window w = arg_window(a);
    if (!w || !title_text(w.slot(W_TITLE)).empty()) return xb::Value();
    const con::Attr attr = con::console().color();
    for (int i = 2; i <= command_count(w); ++i) {
      screen().put_cell(w.num(W_TOP), bar_col(w, i) - 1, {0xC2, attr});
      screen().put_cell(w.num(W_BOTTOM), bar_col(w, i) - 1, {0xC1, attr});
    }
    return xb::Value();
  });
}

// Command i of a bar: the line before it, its zone and its text.
void draw_bar_command(const Window& w, int i, bool titled) {
  const int row = bar_row(w), col = bar_col(w, i);
  if (i > 1) {
    kind::put(row, col - 1, "\xB3", C_BORDER);
    if (titled) kind::put(w.num(W_TOP) + 2, col - 1, "\xC2", C_BORDER);
  }
  int len = static_cast<int>(cmd_text(commands(w)[static_cast<size_t>(i - 1)]).size());
  if (i == command_count(w) && w.framed()) len = std::max(len, w.num(W_RIGHT) - col);
  w.mouse_zones().arr().push_back(
      new_zone("M", row - 1, col, row + 1, col + std::max(len, 1) - 1, xb::Value::num(i)));
  paint_bar_command(w, i, i == kind::num_at(w.slot(W_PARAMS), 1) ? C_SELECTED : C_NORMAL);
}

xb::Value draw_bar(const Window& w) {
  const bool titled = !title_text(w.slot(W_TITLE)).empty();
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  for (int i = 1; i <= command_count(w); ++i) draw_bar_command(w, i, titled);
  kind::mouse_keys_follow_enter(w);
  kind::add_bottom_buttons(w);
  w.set(W_BOTTOMROW, xb::Value("Shift F1-ajutor, ENTER-acceptare, ESC-revenire"));
  return {};
}

// --- Pull-down and button -----------------------------------------------------------------------

// The zone of command i: its row inside the frame (a button's one row
// holds the command it shows).
xb::Value pull_zone(const Window& w, int i) {
  const con::Rect r = w.rect();
  if (w.kind() == 't') return new_zone("M", r.top, r.left, r.top, r.right, xb::Value::num(i), !inactive(w, i));
  const int row = kind::num_at(w.slot(W_STATE), 2) + i - 1;
  return new_zone("M", row, r.left + 1, row, r.right - 1, xb::Value::num(i), !inactive(w, i));
}

xb::Value draw_pulldown(const Window& w) {
  const int chosen = kind::num_at(w.slot(W_PARAMS), 1);
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  for (int i = 1; i <= command_count(w); ++i) {
    if (w.kind() == 't' && i != chosen) continue;
    w.mouse_zones().arr().push_back(pull_zone(w, i));
    paint_pull_command(w, i, i == chosen ? C_SELECTED : C_NORMAL);
  }
  kind::mouse_keys_follow_enter(w);
  if (kind::exit_key(w, 27).is_nil()) kind::set_exit_key(w, 27, "Esc        - Revenire", xb::Value());
  kind::add_bottom_buttons(w, w.has('F'));
  if (!w.slot(W_BOTTOMROW).is_string())
    w.set(W_BOTTOMROW, xb::Value("Shift F1-ajutor, ENTER-acceptare, ESC-revenire"));
  return {};
}

Window new_pull_kind(char kind_letter, const std::string& type, int top, int left, int height,
                     int width, const xb::Value& title, const xb::Value& palette,
                     const xb::Value& cmds, int selected) {
  const int n = cmds.deref().is_array() ? static_cast<int>(cmds.deref().arr().size()) : 0;
  Window w = H_NEWWINDOW(with_kind(type, kind_letter), top, left, top + height - 1, left + width - 1,
                         title, palette, cmds.deref().is_array() ? cmds.deref() : xb::Value::array(),
                         xb::Value::array({xb::Value::num(std::clamp(selected, 1, std::max(n, 1)))}),
                         kind::window_block(run_pulldown, "{|w| H_RUNPULLDOWN(w)}"));
  const int first = top + 1 + (title_text(title).empty() ? 0 : 2);
  w.set(W_STATE, xb::Value::array({xb::Value::num(left + 1), xb::Value::num(first), xb::Value()}));
  menu_keys(w);
  w.set(W_CREATE2, kind::window_block(draw_pulldown));
  return w;
}

xb::Value run_bar(const Window& w) { return RUNMENUBAR(w); }

int pull_left(Coord left, Coord right, int width) {
  if (left) return *left;
  if (right) return std::max(*right - width + 1, 0);
  return H_WLEFT(width);
}

}  // namespace

Window H_NEWMENUBAR(const std::string& type, Coord top, Coord left, Coord right,
                    const xb::Value& title, const xb::Value& palette, const xb::Value& cmds,
                    int bar, int pull) {
  const int t = top.value_or(1), extra = title_text(title).empty() ? 0 : 2;
  const BarLayout l = bar_layout(cmds, left, right);
  const int n = static_cast<int>(l.cols.size());
  xb::Array cols;
  for (int c : l.cols) cols.push_back(xb::Value::num(c));
  Window w = H_NEWWINDOW(with_kind(type, 'b'), t, l.left, t + 2 + extra, l.right, title, palette,
                         cmds.deref().is_array() ? cmds.deref() : xb::Value::array(),
                         xb::Value::array({xb::Value::num(std::clamp(bar, 1, std::max(n, 1))),
                                           xb::Value::num(std::max(pull, 0))}),
                         kind::window_block(run_bar, "{|w| RUNMENUBAR(w)}"));
  w.set(W_STATE, xb::Value::array({xb::Value::array(std::move(cols)), xb::Value::num(t + 1 + extra),
                                   xb::Value(any_prepare(cmds)), xb::Value()}));
  w.set(W_FRAME, bar_frame(w.slot(W_FRAME)));
  menu_keys(w);
  w.set(W_CREATE2, kind::window_block(draw_bar));
  return w;
}

Window H_NEWPULLDOWN(const std::string& type, Coord top, Coord left, Coord right,
                     const xb::Value& title, const xb::Value& palette, const xb::Value& cmds,
                     int selected) {
  const int n = cmds.deref().is_array() ? static_cast<int>(cmds.deref().arr().size()) : 0;
  const size_t t = title_text(title).size();
  const int height = n + 2 + (t ? 2 : 0);
  const int width = static_cast<int>(std::max(t, longest_command(cmds))) + 4;
  const int y = top ? *top : H_WTOP(height);
  return new_pull_kind('p', type, y, pull_left(left, right, width), height, width, title, palette,
                       cmds, selected);
}

Window H_NEWBUTTON(const std::string& type, Coord top, Coord left, Coord right,
                   const xb::Value& title, const xb::Value& palette, const xb::Value& cmds,
                   int selected) {
  const int width = static_cast<int>(longest_command(cmds)) + 2;
  const int y = top ? *top : screen().max_row() / 2;
  Window w = new_pull_kind('t', type, y, pull_left(left, right, width), 1, width, xb::Value(),
                           palette, cmds, selected);
  (void)title;  // one row leaves no room for a title
  w.set(W_FRAME, {});
  return w;
}

int pulldown_choice(const Window& p) { return p ? kind::num_at(p.slot(W_PARAMS), 1) : 0; }

std::pair<int, int> menubar_choice(const Window& b) {
  if (!b) return {0, 0};
  return {kind::num_at(b.slot(W_PARAMS), 1), kind::num_at(b.slot(W_PARAMS), 2)};
}

// --- Help ---------------------------------------------------------------------------------------

namespace {

const char* const kLeftRight = "\x1A , \x1B      - comanda dreapta, stinga";
const char* const kUpDown = "\x18 , \x19      - optiune sus, jos";

std::vector<std::string> navigation_lines(const Window& w, bool in_menu) {
  if (w.kind() != 'b')
    return {kUpDown, "Home, End  - prima, ultima optiune", "Enter      - acceptare optiune"};
  const bool pull = has_pulldown(w, kind::num_at(w.slot(W_PARAMS), 1));
  if (in_menu) return {kLeftRight, pull ? "Enter      - meniu" : "Enter      - acceptare comanda"};
  if (!pull) return {kLeftRight, "Home, End  - prima, ultima comanda", "Enter      - acceptare comanda"};
  if (bar_prepares(w)) return {kLeftRight, "Home, End  - prima, ultima comanda", "Enter      - meniu"};
  return {kLeftRight, kUpDown, "Home, End  - prima, ultima optiune", "Enter      - acceptare comanda+optiune"};
}

}  // namespace

Window WINHLPMENU(const Window& w, bool in_menu) {
  if (!w) return {};
  std::string title = "Taste de navigare si selectare";
  if (in_menu) title += " in meniu";
  Window m = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value(title), xb::Value("HELP"),
                          navigation_lines(w, in_menu));
  set_key_in(m.func_keys(), H_NEWKEY(-10));
  return m;
}

void H_HLPMENU(const Window& w) {
  if (!w) return;
  show_key_help(w, WINHLPMENU(w, served_browse(w).valid()), menu_help_position);
}

namespace {

MenuBrowseHooks& hooks() {
  static MenuBrowseHooks h;
  return h;
}

}  // namespace

void set_menu_browse_hooks(MenuBrowseHooks h) { hooks() = h; }
const MenuBrowseHooks& menu::browse_hooks() { return hooks(); }

}  // namespace vd
