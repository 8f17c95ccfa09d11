// The option box (kind "o") and the message window (kind "m"): layout at
// construction, drawing at creation, and their run loops.
//
// Option box, framed, titled:          Message window:
//   ┌──────────────────────┐             ┌────────────┐
//   │        title         │             │   title    │
//   ├──────────────────────┤             ├────────────┤
//   │  line 1              │             │ line 1     │
//   │                      │  (zones     │ line 2     │
//   │  Da    Nu    Renunt  │   one row   └────────────┘
//   │                      │   around)
//   └──────────────────────┘
#include <algorithm>
#include <numeric>

#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/window/messages_internal.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

namespace {

con::Screen& screen() { return con::console().screen(); }

using kind::title_text;
using kind::with_kind;

// Length in bytes of the longest text, 0 for an empty list; both constructors size their boxes
// with it.
size_t longest(const std::vector<std::string>& texts) {
  size_t n = 0;
  for (const std::string& t : texts) n = std::max(n, t.size());
  return n;
}

// Overwrites entry -10 of w's function keys with H_NEWKEY(-10), so a help page offers no help key
// of its own.
void remove_shift_f1(const Window& w) { set_key_in(w.func_keys(), H_NEWKEY(-10)); }

// The Shift F1 page of a kind's navigation keys, as every message window
// of help is built: palette HELP, options "O", no help of its own.
Window navigation_page(const std::string& title, const std::vector<std::string>& lines) {
  Window w = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value(title), xb::Value("HELP"), lines);
  remove_shift_f1(w);
  return w;
}

// Runs the Shift F1 action of w (the help pages of its keys).
void run_help(const Window& w) {
  xb::Value key;
  // Runs an action only when w defines key -10; otherwise nothing happens.
  if (H_ISFUNCKEY(w, -10, &key)) run_key_action(key);
}

// --- Option box ----------------------------------------------------------------------

// Element i (1-based) of the items {lines, buttons} as texts.
std::vector<std::string> option_items(const Window& w, size_t i) {
  // W_ITEMS of an option box holds {lines, buttons}. A missing or short array yields an empty list
  // rather than an error.
  const xb::Value& items = w.slot(W_ITEMS).deref();
  if (!items.is_array() || items.arr().size() < i) return {};
  return kind::texts_of(items.arr()[i - 1]);
}
std::vector<std::string> option_lines(const Window& w) { return option_items(w, 1); }
std::vector<std::string> option_buttons(const Window& w) { return option_items(w, 2); }

// Buttons are separated by two spaces, so the width is the sum of the lengths plus 2 per button,
// minus the last gap. "Da", "Nu", "Renunt" give 2+2+6 + 3*2 - 2 = 14; no buttons give 0.
int buttons_width(const std::vector<std::string>& buttons) {
  int sum = 0;
  for (const std::string& b : buttons) sum += static_cast<int>(b.size()) + 2;
  return std::max(sum - 2, 0);
}

// W_STATE is {button row, array of start columns}, as draw_options stores it. button_col gives 0
// while those columns are absent.
int button_row(const Window& w) { return kind::num_at(w.slot(W_STATE), 1); }
int button_col(const Window& w, int i) {
  const xb::Value& st = w.slot(W_STATE).deref();
  return st.is_array() && st.arr().size() > 1 ? kind::num_at(st.arr()[1], static_cast<size_t>(i)) : 0;
}

void paint_button(const Window& w, int i, int colour) {
  std::vector<std::string> buttons = option_buttons(w);
  // An out-of-range i, such as 0 from chosen_option on an empty handle, paints nothing.
  if (i < 1 || i > static_cast<int>(buttons.size())) return;
  kind::put(button_row(w), button_col(w, i), buttons[static_cast<size_t>(i - 1)], colour);
}

// The buttons centred on their row, each with a zone one row around it;
// returns their start columns.
xb::Value place_buttons(const Window& w, int row) {
  const std::vector<std::string> buttons = option_buttons(w);
  const con::Rect r = w.rect();
  // Centres the whole button row. In a window of width 30 at left 10, buttons of width 14 start at
  // 10 + (30 - 14) / 2 = 18.
  int col = r.left + (r.width() - buttons_width(buttons)) / 2;
  xb::Array cols;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const int len = static_cast<int>(buttons[i].size());
    cols.push_back(xb::Value::num(col));
    // Each zone spans from the row above to the row below its button and carries the button's
    // 1-based number.
    w.mouse_zones().arr().push_back(
        new_zone("M", row - 1, col, row + 1, col + len - 1, xb::Value::num(static_cast<double>(i + 1))));
    // Steps over the button and the two-space gap that buttons_width counts.
    col += len + 2;
  }
  return xb::Value::array(std::move(cols));
}

xb::Value draw_options(const Window& w) {
  const std::vector<std::string> lines = option_lines(w);
  const int origin = w.num(W_ORIGINROW), width = w.rect().width();
  for (size_t i = 0; i < lines.size(); ++i)
    kind::put(origin + static_cast<int>(i), w.num(W_LEFT) + 2, kind::fit(lines[i], width - 3), C_NORMAL);
  // Buttons go one blank row below the last line, but never lower than W_BOTTOM - 1.
  const int row = std::min(origin + static_cast<int>(lines.size()) + 1, w.num(W_BOTTOM) - 1);
  // The zones are rebuilt from empty, so drawing again does not append a second set of button
  // zones.
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  // The row and columns must be stored before painting, because paint_button reads them back from
  // W_STATE.
  w.set(W_STATE, xb::Value::array({xb::Value::num(row), place_buttons(w, row)}));
  for (int i = 1; i <= static_cast<int>(option_buttons(w).size()); ++i)
    paint_button(w, i, i == chosen_option(w) ? C_SELECTED : C_NORMAL);
  kind::add_bottom_buttons(w);
  w.set(W_BOTTOMROW, xb::Value("Shift F1-ajutor, ENTER-acceptare, ESC-abandon"));
  return {};
}

// One position shared by every option box; it is handed to show_key_help each time the navigation
// help is shown.
int options_help_position = 1;

Window options_navigation() {
  return navigation_page("Taste de navigare",
                         {" ", kind::fit("\x1B", 11) + "- Cu o optiune la stinga",
                          kind::fit("\x1A", 11) + "- Cu o optiune la dreapta",
                          "Home       - Prima optiune", "End        - Ultima optiune", " ",
                          "Enter      - Acceptare optiune", " "});
}

// Joins the title and each non-blank line, trimmed of surrounding spaces, with single spaces.
// Batch mode records this text instead of showing the box.
std::string batch_text(const Window& w) {
  std::string text = title_text(w.slot(W_TITLE));
  for (const std::string& l : option_lines(w)) {
    // For an all-blank line, find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an
    // empty string. The min on the next line guards the same npos case for the leading trim.
    std::string t = l.substr(0, l.find_last_not_of(' ') + 1);
    t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
    if (!t.empty()) text += (text.empty() ? "" : " ") + t;
  }
  return text;
}

int batch_level(const Window& w) {
  const xb::Value& p = w.slot(W_PALETTE);
  // Level 2 for a window with kind flag 'E' or palette "ERROR", otherwise 1; the level is passed
  // to the batch collection.
  return w.has('E') || (p.is_string() && p.str() == "ERROR") ? 2 : 1;
}

// A click on a bottom-row button that does not end the run: Fx or help.
bool side_button(const Window& w, const std::string& zone) {
  // Zone "f" runs H_FX and "?" runs help. Both return true without ending the run, so callers skip
  // the beep.
  if (zone == "f") H_FX(w);
  else if (zone == "?") run_help(w);
  else return false;
  return true;
}

// A mouse event on an option box; true when it ends the run (result set).
bool options_mouse(const Window& w, int key, int& sel, xb::Value& result, kind::ButtonHover& hover) {
  const int item = kind::item_under_mouse(w);
  // Key 1001 only moves the selection to the button under the mouse and updates the hover state;
  // it never ends the run.
  if (key == 1001) {
    if (item) sel = item;
    hover.moved(w);
    return false;
  }
  const std::string zone = kind::zone_under_mouse(w);
  // Only keys 1002 and 1006 act as clicks; other mouse events are ignored.
  if (key != 1002 && key != 1006) return false;
  // A click on a button selects it, sets mouse mark "E", and ends the run with true.
  if (item) {
    sel = item;
    w.set(W_MOUSEMARK, xb::Value("E"));
    result = xb::Value(true);
    return true;
  }
  // Zones "X" and "x" end the run with false.
  if (zone == "X" || zone == "x") {
    result = xb::Value(false);
    return true;
  }
  if (!side_button(w, zone)) H_BEEPKEY();
  return false;
}

// One key of an option box; true when it ends the run (result set).
bool options_key(const Window& w, int key, int& sel, xb::Value& result, kind::ButtonHover& hover) {
  const int n = static_cast<int>(option_buttons(w).size());
  switch (key) {
    // Moves back with wraparound: from 1 it goes to n. The next case moves forward, from n back to
    // 1.
    case 19: sel = sel <= 1 ? n : sel - 1; return false;
    case 4: sel = sel >= n ? 1 : sel + 1; return false;
    case 1: sel = 1; return false;
    case 6: sel = n; return false;
    // Keys 1003 and 1005 are ignored without a beep.
    case 1003: case 1005: return false;
    default: break;
  }
  xb::Value exit = kind::exit_key(w, key);
  const bool mouse_exit = H_MEVENT(key) && kind::over_other_group_window(w);
  // Mouse events go to options_mouse, except when the mouse is over a window of another group and
  // the key is also an exit key. That case falls through, so the exit key runs.
  if (H_MEVENT(key) && !(mouse_exit && !exit.is_nil())) return options_mouse(w, key, sel, result, hover);
  if (exit.is_nil()) {
    H_BEEPKEY();
    return false;
  }
  result = kind::run_exit_key(w, exit);
  return true;
}

xb::Value run_options(const Window& w) {
  // In batch mode the box is never shown: its text is collected and the result is false.
  if (batch_mode()) {
    batch_detail::collect(batch_level(w), batch_text(w));
    return xb::Value(false);
  }
  // topic is held until the function returns.
  kind::HelpTopic topic(w, "wopt");
  con::console().clear_typeahead();
  kind::ButtonHover hover;
  for (;;) {
    int sel = chosen_option(w);
    xb::Value result;
    const bool done = options_key(w, kind::next_key(w), sel, result, hover);
    // Repaints only when the selection changed. The old button is painted first, while
    // chosen_option still returns the old number, and only then is W_PARAMS[1] updated.
    if (sel != chosen_option(w)) {
      paint_button(w, chosen_option(w), C_NORMAL);
      kind::set_at(w.slot(W_PARAMS), 1, xb::Value::num(sel));
      paint_button(w, sel, C_SELECTED);
    }
    if (done) return result;
  }
}

// --- Message window --------------------------------------------------------------------

xb::Value draw_message(const Window& w) {
  const std::vector<std::string> lines = message_lines(w);
  // Message lines start one column right of W_ORIGINCOL and are clipped to width - 3.
  const int origin = w.num(W_ORIGINROW), col = w.num(W_ORIGINCOL) + 1;
  for (size_t i = 0; i < lines.size(); ++i)
    kind::put(origin + static_cast<int>(i), col, kind::fit(lines[i], w.rect().width() - 3), C_NORMAL);
  w.set(W_MOUSEZONES, xb::Value::array());
  kind::add_bottom_buttons(w);
  add_close_zone(w);
  w.set(W_BOTTOMROW, xb::Value("Enter,ESC-revenire ..."));
  return {};
}

// One key of a message window; true when it ends the run (result set).
bool message_key(const Window& w, int key, xb::Value& result, kind::ButtonHover& hover) {
  if (key == 1001) hover.moved(w);
  if (key == 1001 || key == 1003 || key == 1005) return false;
  if (key == 1002 || key == 1006) {
    const std::string zone = kind::zone_under_mouse(w);
    // Zone "X" ends the run with false; "u" and "d" end it with true.
    if (zone == "X" || zone == "u" || zone == "d") {
      result = xb::Value(zone != "X");
      return true;
    }
    if (side_button(w, zone)) return false;
    // Zone "x" becomes key 27, which H_NEWMESSAGE registers as an exit key, so it ends the run
    // through the exit-key path.
    if (zone == "x") key = 27;
    // When H_MOVERW and H_MLEFTDOWN both hold for key 1002, the window is moved and the run
    // continues instead of exiting.
    if (key == 1002 && H_MOVERW(w) && H_MLEFTDOWN()) {
      H_MOVEWINDOW(w);
      return false;
    }
  }
  xb::Value exit = kind::exit_key(w, key);
  if (exit.is_nil()) {
    H_BEEPKEY();
    return false;
  }
  result = kind::run_exit_key(w, exit);
  return true;
}

xb::Value run_message(const Window& w) {
  // In batch mode a message window is neither shown nor collected; the result is false.
  if (batch_mode()) return xb::Value(false);
  kind::HelpTopic topic(w, "wmes");
  con::console().clear_typeahead();
  kind::ButtonHover hover;
  for (;;) {
    xb::Value result;
    if (message_key(w, kind::next_key(w), result, hover)) return result;
  }
}

}  // namespace

// --- Constructors ------------------------------------------------------------------------

namespace {

// Where an option box stands: empty top and left centre it.
con::Rect options_rect(Coord top, Coord left, const std::string& title,
                       const std::vector<std::string>& lines, const std::vector<std::string>& buttons) {
  const con::Screen& scr = screen();
  // Height is 1 border row, 2 rows for a title, the lines, 3 rows for the button row with a blank
  // row on each side, and 1 border row. A titled box with 2 lines is 1+2+2+3+1 = 9 rows.
  int height = 1 + (title.empty() ? 0 : 2) + static_cast<int>(lines.size()) + 3 + 1;
  // Width is the widest of the title, the lines and the button row, plus 4, capped at the screen's
  // column count.
  const size_t widest = std::max({title.size(), longest(lines), static_cast<size_t>(buttons_width(buttons))});
  const int width = std::min(static_cast<int>(widest) + 4, scr.cols());
  // A box too tall for the rows between the first and the status row
  // gives up the blank rows around its buttons before it covers either.
  const int room = scr.rows() - 2;
  // Applies only when top is not given. On 25 rows the room is 23: a height of 24 shrinks to
  // max(23, 22) = 23, and a height of 30 shrinks to max(23, 28) = 28.
  if (!top && height > room) height = std::max(room, height - 2);
  // A box that fits is centred but never above row 1; a taller one is aligned to end at max_row.
  // For example, max_row 24 and height 9 give y = 7.
  const int y = top ? *top : height <= room ? std::max((scr.max_row() - height) / 2, 1) : std::max(scr.max_row() - height, 0);
  const int x = left ? *left : std::max((scr.max_col() - width) / 2, 0);
  return {y, x, y + height - 1, x + width - 1};
}

// The action of key -10 on every option box; it shows the navigation page at the shared position.
xb::Value options_help(xb::Runtime&, std::span<xb::Value>) {
  show_key_help(H_ACTWINDOW(), options_navigation(), options_help_position);
  return {};
}

}  // namespace

Window H_NEWOPTIONS(const std::string& type, Coord top, Coord left, const xb::Value& title,
                    const xb::Value& palette, const std::vector<std::string>& lines,
                    const std::vector<std::string>& buttons, int default_button) {
  const con::Rect r = options_rect(top, left, title_text(title), lines, buttons);
  // The default button is clamped to the range 1 to the button count; with no buttons it becomes
  // 1.
  const int chosen = std::clamp(default_button, 1, std::max<int>(1, static_cast<int>(buttons.size())));
  // W_PARAMS starts as {chosen}, which chosen_option and run_options read and update.
  Window w = H_NEWWINDOW(with_kind(type, 'o'), r.top, r.left, r.bottom, r.right, title, palette,
                         xb::Value::array({kind::array_of(lines), kind::array_of(buttons)}),
                         xb::Value::array({xb::Value::num(chosen)}),
                         kind::window_block(run_options, "{|w| H_RUNOPTIONS(w)}"));
  // Enter is an exit key that ends the run with true.
  kind::set_exit_key(w, 13, "Enter      - Terminare cu acceptare optiune", xb::Value(true));
  kind::set_func_key_action(w, -10, "Shift F1   - Ajutor documentatie si taste",
                            native_block(options_help, "{|| H_HLPOPTIONS()}"));
  // Drawing is deferred to W_CREATE2, so layout happens here and painting happens at creation.
  w.set(W_CREATE2, kind::window_block(draw_options));
  return w;
}

// Reads W_PARAMS[1]; an empty handle gives 0.
int chosen_option(const Window& w) { return w ? kind::num_at(w.slot(W_PARAMS), 1) : 0; }

Window H_NEWMESSAGE(const std::string& type, Coord top, Coord left, const xb::Value& title,
                    const xb::Value& palette, const std::vector<std::string>& lines) {
  const con::Screen& scr = screen();
  const std::string t = title_text(title);
  // Height is the lines plus 2 border rows, plus 2 rows for a title. A titled message of 3 lines
  // is 7 rows.
  const int height = static_cast<int>(lines.size()) + 2 + (t.empty() ? 0 : 2);
  const int width = std::min(static_cast<int>(std::max(t.size(), longest(lines))) + 4, scr.cols());
  // An automatic position centres the window, never above row 0.
  const int y = top ? *top : std::max((scr.max_row() - height) / 2, 0);
  const int x = left ? *left : std::max((scr.cols() - width) / 2, 0);
  Window w = H_NEWWINDOW(with_kind(type, 'm'), y, x, y + height - 1, x + width - 1, title, palette,
                         kind::array_of(lines), xb::Value::array(),
                         kind::window_block(run_message, "{|w| H_RUNMESSAGE(w)}"));
  kind::set_exit_key(w, 27, "Esc        - Revenire", xb::Value(false));
  kind::set_exit_key(w, 13, "Enter      - Revenire", xb::Value(false));
  // Key 1006 gets Enter's action. A 1006 event that reaches exit_key in message_key therefore ends
  // the run like Enter.
  kind::set_exit_key_action(w, 1006, "", key_action(kind::exit_key(w, 13)));
  w.set(W_CREATE2, kind::window_block(draw_message));
  return w;
}

std::vector<std::string> message_lines(const Window& w) {
  return w ? kind::texts_of(w.slot(W_ITEMS)) : std::vector<std::string>{};
}

}  // namespace vd
