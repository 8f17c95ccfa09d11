// The browse under the mouse: its zones (data lines, filter cells, the
// bottom-row buttons), clicks and drags in the run loop, the bottom-row
// text without a mouse, and the help pages of its keys.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/browse/browse_internal.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"

namespace vd {

using namespace browse;

namespace {

// Data lines start two rows below the origin row, and the filter row sits one row past the last
// data line. For example, origin row 5 with 10 data lines puts the data on rows 7 to 16 and the
// filter row on row 18.
int first_data_row(const Window& w) { return w.num(W_ORIGINROW) + 2; }
int filter_row(const Window& w) { return w.num(W_ORIGINROW) + 3 + st(w, FS_DATALINES); }
// The frame's right column is excluded, so clicks and zones never reach it.
int contents_right(const Window& w) { return w.num(W_RIGHT) - (w.framed() ? 1 : 0); }

// The column whose filter cell the mouse is on, 0 for none.
int filter_cell_under_mouse(const Window& w) {
  // add_zones stores each "F" zone's 1-based column number as its text, and this reads it back; a
  // zone without a number counts as none.
  const std::optional<ZoneHit> hit = H_MZONE(w, "F");
  return hit && hit->text.is_number() ? static_cast<int>(hit->text.n()) : 0;
}

// Switching columns can change the index column. When it does, the window is marked unstable so
// the next stabilise re-reads the records in the new order.
void make_current_column(const Window& w, int n) {
  if (n == current_column(w)) return;
  set_pos(w, FP_COLUMN, n);
  const int before = st(w, FS_INDEXCOL);
  choose_index_column(w);
  if (before != st(w, FS_INDEXCOL)) w.set(W_STABLE, xb::Value(false));
  paint_filter_row(w);
}

// Bottom-row buttons that stand for navigation keys.
int button_key(const std::string& zone) {
  // These are the ids that add_zones gives its arrow and page buttons. mouse_event stuffs the
  // matching key so it takes the keyboard's path; 0 means the zone is not a navigation button.
  static const std::pair<const char*, int> keys[] = {{"A", con::K_HOME}, {"Z", con::K_END}, {"U", con::K_PGUP},
                                                     {"D", con::K_PGDN}, {"u", con::K_UP},  {"d", con::K_DOWN}};
  for (auto [id, key] : keys)
    if (zone == id) return key;
  return 0;
}

// Both buttons make the clicked column current first, so a right click opens the filter help of
// the column clicked, not the previous one.
MouseStep filter_cell(const Window& w, int key, int n) {
  const bool right = key == con::K_RBUTTONDOWN;
  if (n != current_column(w)) make_current_column(w, n);
  if (right) filter_help(w);
  return MouseStep::Done;
}

// The click only queues a line move. For the right button's F10 action, the browse is stabilised
// first so the action sees the clicked record.
MouseStep data_lines(const Window& w, int key, int line) {
  move_to_line(w, line);
  if (key == con::K_RBUTTONDOWN) {
    xb::Value f10;
    if (H_ISFUNCKEY(w, con::K_F10, &f10)) {
      stabilize(w, true, false);
      run_key_action(f10);
    }
    return MouseStep::Done;
  }
  if (key == con::K_LDBLCLK && !kind::exit_key(w, key).is_nil()) {
    stabilize(w, true, false);
    return MouseStep::NotMine;  // the exit key runs on the line clicked
  }
  return MouseStep::Done;
}

int navigation_help_position = 1;

}  // namespace

Window browse::navigation_help(const Window& w) {
  std::vector<std::string> lines = {"\x18 , \x19      - linie  sus, jos", "Home, End  - prima, ultima linie",
                                    "PgUp, PgDn - pagina sus, jos", "Ctrl L     - rescriere ecran"};
  if (st(w, FS_FILTERROW)) {
    for (const char* l : {" ", "F1         - ajutor completare filtru", "Ctrl \x1A     - coloana dreapta",
                          "Ctrl \x1B     - coloana stinga", "caracter   - adaugare caracter la filtru",
                          "BackSpace  - stergere ult. caracter din filtru", "Ctrl Y     - stergere filtru",
                          "Ctrl T     - insumare coloana selectata", "Alt T      - continut coloana selectata"})
      lines.push_back(l);
  }
  Window m = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value("Taste de navigare si selectare in fisier"),
                          xb::Value("HELP"), lines);
  set_key_in(m.func_keys(), H_NEWKEY(-10));
  return m;
}

namespace browse {

int data_line_under_mouse(const Window& w) {
  const con::MouseState& m = con::console().mouse();
  const int line = m.row - first_data_row(w) + 1;
  if (line < 1 || line > st(w, FS_DATALINES)) return 0;
  if (m.col < w.num(W_ORIGINCOL) || m.col > contents_right(w)) return 0;
  return line;
}

void move_to_line(const Window& w, int line) {
  const int now = pos(w, FP_LINE);
  if (now > 0 && line > 0) set_st(w, FS_LINES, st(w, FS_LINES) + line - now);
}

// Above the data lines the browse scrolls one line up per call, and below them one line down.
// read_key calls this on each idle pass while the left button is held, so holding the mouse
// outside keeps scrolling.
void mouse_drag(const Window& w) {
  const con::MouseState& m = con::console().mouse();
  if (!H_MOVERW(w) && m.col >= w.num(W_LEFT) && m.col <= w.num(W_RIGHT)) return;
  if (m.row < first_data_row(w)) set_st(w, FS_LINES, st(w, FS_LINES) - 1);
  else if (m.row >= first_data_row(w) + st(w, FS_DATALINES)) set_st(w, FS_LINES, st(w, FS_LINES) + 1);
  else move_to_line(w, data_line_under_mouse(w));
}

// The bottom-row buttons react only to a left click or double click. "X" and "x" end the run with
// false, and "S" ends it with true.
MouseStep mouse_event(const Window& w, int key, xb::Value& result) {
  const bool click = key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK;
  const std::string zone = kind::zone_under_mouse(w);
  if (click && (zone == "X" || zone == "x")) return result = xb::Value(false), MouseStep::End;
  if (click && zone == "S") return result = xb::Value(true), MouseStep::End;
  if (click && zone == "f") return H_FX(w), MouseStep::Done;
  if (click && zone == "h") return filter_help(w), MouseStep::Done;
  if (click && zone == "?") return help_pages(w), MouseStep::Done;
  if (click && button_key(zone)) return con::console().stuff(button_key(zone)), MouseStep::Done;
  // A right press, or a move with the left button held, counts as a press too, so drags reach the
  // data lines. Filter cells ignore moves.
  const bool press = click || key == con::K_RBUTTONDOWN || (key == con::K_MOUSEMOVE && H_MLEFTDOWN());
  if (!press) return MouseStep::NotMine;
  if (const int line = zone == "L" ? data_line_under_mouse(w) : 0) return data_lines(w, key, line);
  if (const int n = st(w, FS_FILTERROW) && key != con::K_MOUSEMOVE ? filter_cell_under_mouse(w) : 0)
    return filter_cell(w, key, n);
  if (key == con::K_LBUTTONDOWN && H_MOVERW(w) && !w.has('*')) return H_MOVEWINDOW(w), MouseStep::Done;
  return MouseStep::NotMine;
}

// The zone list is rebuilt from empty on each call. Each filter cell runs from its column's
// position to just before the next visible column, or to the contents' right edge for the last
// one. With left 10 and the next visible column at position 12, a column at position 0 gets cells
// 10 to 21.
void add_zones(const Window& w) {
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  const int left = w.num(W_ORIGINCOL), right = contents_right(w);
  xb::Array& zones = w.mouse_zones().arr();
  zones.push_back(new_zone("L", first_data_row(w), left, first_data_row(w) + st(w, FS_DATALINES) - 1, right));
  const xb::Array& cols = columns(w);
  for (size_t i = 0; i < cols.size() && st(w, FS_FILTERROW); ++i) {
    if (!selectable(cols[i])) continue;
    int end = right;
    for (size_t j = i + 1; j < cols.size(); ++j)
      if (visible(cols[j])) {
        end = left + num(cols[j], FC_POS) - 1;
        break;
      }
    zones.push_back(new_zone("F", filter_row(w), left + num(cols[i], FC_POS), filter_row(w), end,
                             xb::Value::num(static_cast<double>(i + 1))));
  }
  if (!H_MPRESENT()) return;
  xb::Array spec;
  spec.push_back(kind::array_of({"?", "Help"}));
  if (st(w, FS_FILTERROW)) spec.push_back(kind::array_of({"h", "F1"}));
  const char* buttons[][2] = {{"f", "Fx"}, {"A", "|<"}, {"U", "<<"}, {"u", "<"}, {"d", ">"}, {"D", ">>"}, {"Z", ">|"}};
  for (auto& b : buttons) spec.push_back(kind::array_of({b[0], b[1]}));
  // Inside a menu bar, Enter is handled by the run loop's menu keys, so there is no Enter button.
  if (!st(w, FS_MENU)) spec.push_back(kind::array_of({"S", "Enter"}));
  spec.push_back(kind::array_of({"x", "Esc"}));
  w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), xb::Value::array(std::move(spec))));
}

// Only keys that currently work are listed: filter help needs a filter row, F10 needs an action,
// and Enter needs an exit key.
std::string bottom_text(const Window& w) {
  std::string s = "Shift F1-ajutor, ";
  if (st(w, FS_FILTERROW)) s += "F1-ajutor filtru, ";
  if (H_ISFUNCKEY(w, con::K_F10)) s += "F10-meniu, ";
  if (!kind::exit_key(w, con::K_ENTER).is_nil()) s += "ENTER-acceptare, ";
  return s + "ESC-revenire";
}

// Without a current column, or when its filter help is not a block, this only beeps. Otherwise the
// block gets the column's record as its argument.
void filter_help(const Window& w) {
  const xb::Value* c = column_at(w, current_column(w));
  if (!c || !at(*c, FC_FHELP).is_block()) return H_BEEPKEY(), void();
  eval_action(at(*c, FC_FHELP), {*c});
}

void help_pages(const Window& w) { show_key_help(w, navigation_help(w), navigation_help_position); }

}  // namespace browse

// The line move is stabilised at once here, outside the browse's area, rather than left pending
// for a run loop. It returns false when the mouse is not on a data line.
bool browse_click_line(const Window& w) {
  const int line = data_line_under_mouse(w);
  if (!line) return false;
  move_to_line(w, line);
  HF_STABILIZE(w, false);
  return true;
}

}  // namespace vd
