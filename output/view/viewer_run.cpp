// The viewer's run loop: the moves, the freeze, the search and the help.
#include <algorithm>
#include <cctype>

#include "output/view/viewer_internal.h"
#include "platform/console/console.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"

namespace vd {

namespace viewer {

namespace {

// Beeps and returns true, so a call can stand where a key is reported as handled.
bool beep() {
  H_BEEPKEY();
  return true;
}

// True when two lines can be read from the last screen line's offset, that is, at least one line
// lies below the screen; an empty screen gives false.
bool has_next_page(const View& v) {
  if (v.lines.empty()) return false;
  std::string text;
  int64_t next = 0, after = 0;
  TextLines r = v.reader();
  return r.next(v.lines.back().off, text, next) && r.next(next, text, after);
}

// Shows the next line (scrolls the text up the screen).
bool scroll_forward(View& v) {
  // A page shorter than the scroll area already shows the end of the file, so it never scrolls
  // further.
  if (!has_next_page(v) || static_cast<int>(v.lines.size()) < v.scroll_rows()) return false;
  std::string text;
  int64_t next = 0;
  v.reader().next(v.top_off, text, next);
  v.top_off = next;
  ++v.top_line;
  fill(v);
  return true;
}

// home_off is the first scrollable line after a freeze (0 otherwise), so the frozen lines never
// come back into the scroll area.
bool scroll_back(View& v) {
  if (v.top_off <= v.home_off) return false;
  std::optional<int64_t> p = v.reader().prev(v.top_off);
  if (!p) return false;
  v.top_off = *p;
  --v.top_line;
  fill(v);
  return true;
}

// The last screen row holding text, frozen rows included; less than rows on a short last page.
int last_row(const View& v) { return v.frozen_rows() + static_cast<int>(v.lines.size()); }

// The cursor moves inside the screen first; only on the last text row does the text scroll.
bool cursor_down(View& v) {
  if (v.cur_row < last_row(v) && v.cur_row < v.rows) return ++v.cur_row, true;
  return scroll_forward(v);
}

// Frozen rows are never entered: on the first scrollable row the text scrolls back instead.
bool cursor_up(View& v) {
  if (v.cur_row > v.frozen_rows() + 1) return --v.cur_row, true;
  return scroll_back(v);
}

// The window slides back to home_col before the cursor itself moves left.
bool scroll_left(View& v) {
  if (v.left_col > v.home_col) return --v.left_col, true;
  if (v.cur_col > v.frozen_cols + 1) return --v.cur_col, true;
  return false;
}

// col_no is capped at limit, the longest text a screen line can hold; past the last screen column
// the window slides instead.
bool cursor_right(View& v) {
  if (v.col_no() >= v.limit) return false;
  if (v.cur_col < v.cols) return ++v.cur_col, true;
  return ++v.left_col, true;
}

// When fewer columns remain from left_col to limit than the scroll width, only the cursor can
// move. Example: limit 1024, width 80, left_col 944 gives 944+79 < 1024, so it slides to 945; from
// 945 it hands over to cursor_right.
bool scroll_right(View& v) {
  if (v.col_no() >= v.limit) return false;
  if (v.limit - v.left_col + 1 < v.scroll_cols()) return v.cur_col < v.cols ? (++v.cur_col, true) : false;
  if (v.left_col + v.scroll_cols() - 1 < v.limit) return ++v.left_col, true;
  return cursor_right(v);
}

// On the last page only the cursor drops to the last text row. Otherwise the last shown line
// becomes the new top, so it stays in view: with 20 lines and top_line 1 the new top_line is 20.
bool page_down(View& v) {
  if (!has_next_page(v) || static_cast<int>(v.lines.size()) < v.scroll_rows()) {
    if (v.cur_row == last_row(v)) return false;
    v.cur_row = std::max(last_row(v), 1);
    return true;
  }
  v.top_off = v.lines.back().off;
  v.top_line += static_cast<int64_t>(v.lines.size()) - 1;
  fill(v);
  // The new page may be shorter, so the cursor is pulled up to its last text row.
  v.cur_row = std::min(v.cur_row, std::max(last_row(v), 1));
  return true;
}

// Mirrors page_down: it steps back scroll_rows() - 1 lines, so the old top line ends at the
// bottom, stopping early at home_off or the file's start.
bool page_up(View& v) {
  if (v.top_off <= v.home_off) {
    if (v.cur_row == v.frozen_rows() + 1) return false;
    v.cur_row = v.frozen_rows() + 1;
    return true;
  }
  TextLines r = v.reader();
  for (int i = 0; i < v.scroll_rows() - 1 && v.top_off > v.home_off; ++i) {
    std::optional<int64_t> p = r.prev(v.top_off);
    if (!p) break;
    v.top_off = *p;
    --v.top_line;
  }
  fill(v);
  return true;
}

// Goes to the home position, which after a freeze is the first scrollable line and column.
bool text_top(View& v) {
  v.top_off = v.home_off;
  v.top_line = v.home_line;
  v.left_col = v.home_col;
  v.cur_row = v.frozen_rows() + 1;
  v.cur_col = v.frozen_cols + 1;
  fill(v);
  return true;
}

// The last page: the file is passed from the top of the screen, keeping
// the offsets of the last lines.
bool text_end(View& v) {
  if (v.lines.empty()) return false;
  WaitNotice notice;
  const size_t n = static_cast<size_t>(std::max(v.scroll_rows(), 1));
  std::vector<int64_t> ring;
  int64_t off = v.top_off, line = v.top_line, next = 0, last_line = line;
  std::string text;
  TextLines r = v.reader();
  while (r.next(off, text, next)) {
    ring.push_back(off);
    if (ring.size() > n) ring.erase(ring.begin());
    last_line = line++;
    off = next;
  }
  v.top_off = ring.front();
  v.top_line = last_line - static_cast<int64_t>(ring.size()) + 1;
  fill(v);
  v.cur_row = last_row(v);
  return true;
}

// Shows the line from home_col with the cursor on the first scrollable column.
bool line_home(View& v) {
  v.left_col = v.home_col;
  v.cur_col = v.frozen_cols + 1;
  return true;
}

// The target is the column after the line's last character, capped at limit. The window slides
// only when the target is off screen. Example: 100 characters, width 80, left_col 1: target 101
// sets left_col 22 and cur_col frozen_cols + 80.
bool line_end(View& v) {
  const Line* l = v.cursor_line();
  if (!l) return false;
  const int target = std::min(static_cast<int>(l->text.size()) + 1, v.limit);
  const int width = v.scroll_cols();
  if (target < v.left_col || target >= v.left_col + width) v.left_col = std::max(v.home_col, target - width + 1);
  v.cur_col = v.frozen_cols + target - v.left_col + 1;
  return true;
}

// The reverse order of scroll_left: the cursor moves before the window slides.
bool cursor_left(View& v) {
  if (v.cur_col > v.frozen_cols + 1) return --v.cur_col, true;
  if (v.left_col > v.home_col) return --v.left_col, true;
  return false;
}

}  // namespace

// true means the key was one of the moves, whether it moved or beeped; false leaves the key to the
// caller. With nothing on screen each move key only beeps.
bool handle_move(const Window&, View& v, int key) {
  bool moved = !v.lines.empty() || !v.frozen.empty();
  if (!moved) {
    const int keys[] = {5, 1014, 24, 1015, 19, 4, 13, 401, 397, 3, 18, 31, 30, 1, 6, 26, 2};
    if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) return false;
    beep();
    return true;
  }
  switch (key) {
    // At the home line the cursor moves up instead; the second branch changes cur_row only when
    // its test holds.
    case 5: case 1014: moved = scroll_back(v) || (v.cur_row > v.frozen_rows() + 1 && (--v.cur_row, true)); break;
    case 24: case 1015:
      // On a short last page nothing scrolls, so the cursor moves down to the last text row
      // instead.
      moved = scroll_forward(v) ||
              (static_cast<int>(v.lines.size()) < v.scroll_rows() && v.cur_row < last_row(v) && (++v.cur_row, true));
      break;
    case 19: moved = scroll_left(v); break;
    case 4: moved = scroll_right(v); break;
    case 13: case 401: moved = cursor_down(v); break;
    case 397: moved = cursor_up(v); break;
    case 3: moved = page_down(v); break;
    case 18: moved = page_up(v); break;
    case 31: moved = text_top(v); break;
    case 30: moved = text_end(v); break;
    case 1: moved = line_home(v); break;
    case 6: moved = line_end(v); break;
    case 26: moved = cursor_left(v); break;
    case 2: moved = cursor_right(v); break;
    default: return false;
  }
  if (!moved) beep();
  return true;
}

// Freezes the rows above and the columns left of the cursor, or lifts the
// freeze, putting back the lines above the first scrollable one.
void freeze(View& v) {
  // Refused at the top-left cell, in the last two rows or columns, or with nothing shown.
  if (v.frozen.empty() && v.frozen_cols == 0) {
    if ((v.cur_row == 1 && v.cur_col == 1) || v.cur_row > v.rows - 2 || v.cur_col > v.cols - 2 || v.lines.empty()) {
      beep();
      return;
    }
    // With no freeze yet, the k lines above the cursor become the frozen rows and the line under
    // the cursor becomes the new top and home.
    const size_t k = static_cast<size_t>(v.cur_row - 1);
    if (k >= v.lines.size()) return (void)beep();
    v.frozen.assign(v.lines.begin(), v.lines.begin() + static_cast<long>(k));
    v.top_line += static_cast<int64_t>(k);
    v.top_off = v.lines[k].off;
    v.frozen_cols = v.cur_col - 1;
    // The scrolling text goes on after the frozen columns, so the window's first column moves by
    // their count.
    v.left_col += v.frozen_cols;
    v.home_off = v.top_off;
    v.home_line = v.top_line;
    v.home_col = v.left_col;
    fill(v);
    return;
  }
  // Steps back from the current top as many lines as were frozen, then resets the home to the
  // file's start.
  TextLines r = v.reader();
  const int back = v.frozen_rows();
  for (int i = 0; i < back; ++i) {
    std::optional<int64_t> p = r.prev(v.top_off);
    if (!p) break;
    v.top_off = *p;
    --v.top_line;
  }
  v.left_col = std::max(1, v.left_col - v.frozen_cols);
  v.cur_col += 0;
  v.frozen.clear();
  v.frozen_cols = 0;
  v.home_off = 0;
  v.home_line = 1;
  v.home_col = 1;
  fill(v);
}

namespace {

// Puts the cursor on the text cell under the mouse; false beyond the text
// or on a frozen cell.
bool cursor_to_mouse(View& v) {
  // The mouse's screen cell made 1-based within the text area.
  const con::MouseState& m = con::console().mouse();
  const int row = m.row - v.screen_top + 1, col = m.col - v.screen_left + 1;
  if (row < 1 || row > v.rows || col < 1 || col > v.cols) return false;
  if (row <= v.frozen_rows() || col <= v.frozen_cols || row > last_row(v)) return false;
  v.cur_row = row;
  v.cur_col = col;
  return true;
}

// While the left button is held: the cursor follows the mouse over the
// text and the text scrolls when the mouse is beyond its edges.
int drag_key(const View& v) {
  // The keys are the scroll keys of handle_move; rows are tested before columns, so a corner
  // scrolls up or down.
  const con::MouseState& m = con::console().mouse();
  if (m.row < v.screen_top + v.frozen_rows()) return 5;
  if (m.row >= v.screen_top + v.rows) return 24;
  if (m.col < v.screen_left + v.frozen_cols) return 19;
  if (m.col >= v.screen_left + v.cols) return 4;
  return 0;
}

// Maps the window's one-letter zones to move keys; any other zone gives 0.
int zone_key(const std::string& zone) {
  static const std::pair<const char*, int> keys[] = {{"A", 31}, {"U", 18}, {"u", 5}, {"d", 24}, {"D", 3},
                                                     {"Z", 30}, {"H", 1},  {"L", 19}, {"R", 4},  {"E", 6}};
  for (const auto& [id, key] : keys)
    if (zone == id) return key;
  return 0;
}

// The pop-up "Operatii" at the mouse: the key of the chosen command, or
// 0 after running a function key's action.
int operations(const Window& w) {
  // A third command is offered only when Alt V is a function key whose help starts "AltV-"; the
  // text after the dash names it. Choice 1 becomes the search key, 2 the freeze key.
  const con::MouseState& m = con::console().mouse();
  xb::Value commands = xb::Value::array({H_NEWPCMD("Cautare text"),
                                         H_NEWPCMD("Blocare/deblocare linie si coloana curenta")});
  xb::Value altv;
  if (H_ISFUNCKEY(w, 303, &altv)) {
    std::string help = key_help(altv), compact = help;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    if (compact.rfind("AltV-", 0) == 0) commands.arr().push_back(H_NEWPCMD(help.substr(help.find('-') + 1)));
  }
  Window p = H_NEWPULLDOWN("", m.row, m.col, std::nullopt, xb::Value("Operatii"), {}, commands);
  kind::set_exit_key(p, 13, "Enter      - Executare operatie", xb::Value(true));
  kind::set_exit_key(p, 27, "Esc        - Abandonare", xb::Value(false));
  const xb::Value r = H_POPUPWINDOW(p);
  if (!r.is_logical() || !r.logical()) return 0;
  const int chosen = pulldown_choice(p);
  if (chosen == 3) run_key_action(altv);
  return chosen == 1 ? 529 : chosen == 2 ? 29 : 0;
}

// A mouse event turned into the key it stands for; -1 ends the run with
// false; 0 when it was dealt with here.
int mouse_key(const Window& w, View& v, int key, kind::ButtonHover& hover) {
  // Mouse moves (1001) and timed-out polls (0) with the left button held place the cursor, or
  // scroll while the mouse is beyond the text.
  if (key == 1004) return operations(w);
  if (key == 1001) {
    hover.moved(w);
    if (H_MLEFTDOWN() && !cursor_to_mouse(v)) return drag_key(v);
    return 0;
  }
  if (key == 0) return H_MLEFTDOWN() ? (cursor_to_mouse(v) ? 0 : drag_key(v)) : 0;
  if (key != 1002 && key != 1006) return 0;
  const std::string zone = kind::zone_under_mouse(w);
  if (zone == "x" || zone == "X") return -1;
  if (zone == "?") viewer_help(w);
  else if (zone == "f") H_FX(w);
  else if (zone == "m") return operations(w);
  else if (zone == "T" && !cursor_to_mouse(v)) H_BEEPKEY();
  return zone_key(zone);
}

}  // namespace

}  // namespace viewer

using namespace viewer;

xb::Value run_viewer(const Window& w) {
  kind::HelpTopic topic(w, "wtext", w.has('K'));
  View* v = view_of(w);
  if (!v) return xb::Value(false);
  kind::ButtonHover hover;
  for (;;) {
    // While the left button is held the wait is 0.05 s, so a drag past an edge keeps scrolling.
    int key = kind::next_key(w, H_MLEFTDOWN() ? std::optional<double>(0.05) : 0.0);
    // A search hit stays marked only until the next key.
    if (v->found_line) {
      v->found_line = 0;
      paint(w, *v);
    }
    if (key == 0 || key >= 1000) {
      // A mouse event's exit key runs only when the mouse is over another group's window.
      if (key >= 1000 && key != 1001 && key != 1003 && key != 1005) {
        xb::Value exit = kind::exit_key(w, key);
        if (!exit.is_nil() && kind::over_other_group_window(w)) return kind::run_exit_key(w, exit);
      }
      // The pop-up's commands come back as their keys (Ctrl Q, Ctrl Home).
      key = v->gone ? 0 : mouse_key(w, *v, key, hover);
      if (key < 0) return xb::Value(false);
      if (key == 0) {
        paint(w, *v);
        continue;
      }
    }
    xb::Value exit = kind::exit_key(w, key);
    if (!exit.is_nil() && (key < 1000 || kind::over_other_group_window(w))) return kind::run_exit_key(w, exit);
    // Every key rechecks the file's stamp: no stamp marks the file gone and clears the screen; a
    // changed stamp warns and turns the key into a reload (524).
    if (!v->gone) {
      const std::string now = file_stamp(v->file);
      if (now.empty()) {
        v->stamp.clear();
        v->gone = true;
        v->lines.clear();
        v->frozen.clear();
        paint(w, *v);
      } else if (now != v->stamp) {
        H_MESERR("Modificari de alt utilizator !", 0);
        v->stamp = now;
        key = 524;
      }
    }
    xb::Value fkey;
    // Function keys run even when the file is gone.
    if (H_ISFUNCKEY(w, key, &fkey)) {
      run_key_action(fkey);
      continue;
    }
    if (v->gone) {
      if (key != 0) H_BEEPKEY();
      continue;
    }
    // Freezing is only offered when lines are not wrapped.
    if (key == 524) reload(w, *v);
    else if (key == 29 && !v->wrap) freeze(*v);
    else if (key == 529) search(w, *v);
    else if (!handle_move(w, *v, key)) H_BEEPKEY();
    paint(w, *v);
  }
}

}  // namespace vd
