// Dragging windows with the mouse, and the key reader of record views.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/window_state.h"

namespace vd {

using namespace detail;

namespace {

con::Screen& screen() { return con::console().screen(); }

void shift_slot(const Window& w, WinSlot s, int by) {
  // Slots that are not numbers are left as they are.
  if (w.slot(s).is_number()) w.set(s, xb::Value::num(w.num(s) + by));
}

bool within(const con::Rect& outer, const xb::Value& zone) {
  const xb::Array& z = zone.deref().arr();
  auto at = [&](ZoneSlot s) { return z[s - 1].is_number() ? static_cast<int>(z[s - 1].n()) : -1; };
  return at(Z_TOP) >= outer.top && at(Z_BOTTOM) <= outer.bottom && at(Z_LEFT) >= outer.left &&
         at(Z_RIGHT) <= outer.right;
}

// The window's zones move with it; the bottom-row buttons stay where they
// are, since they belong to the screen's last rows and not to the window.
void shift_zones(const Window& w, const con::Rect& old, int dr, int dc) {
  if (!w.mouse_zones().is_array()) return;
  for (xb::Value& zone : w.mouse_zones().arr()) {
    // Only well-formed zones lying wholly inside the window's old rectangle are shifted.
    if (!zone.deref().is_array() || zone.deref().arr().size() < Z_ACTIVE || !within(old, zone)) continue;
    xb::Array& z = zone.deref().arr();
    for (ZoneSlot s : {Z_TOP, Z_BOTTOM}) z[s - 1] = xb::Value::num(z[s - 1].n() + dr);
    for (ZoneSlot s : {Z_LEFT, Z_RIGHT}) z[s - 1] = xb::Value::num(z[s - 1].n() + dc);
  }
}

void move_by(const Window& w, int dr, int dc, const xb::Value& moved) {
  const con::Rect old = w.rect();
  // The order matters. The window's current image is taken first. Then the saved background is put
  // back at the old place and the coordinates are shifted. The new background is saved before the
  // image is drawn there; saving after drawing would capture the window itself.
  const std::string image = screen().save(saved_rect(w));
  const xb::Value& under = w.slot(W_SAVEDAREA);
  if (under.is_string()) screen().restore(saved_rect(w), under.str());
  for (WinSlot s : {W_TOP, W_BOTTOM, W_ORIGINROW, W_SAVEDROW}) shift_slot(w, s, dr);
  for (WinSlot s : {W_LEFT, W_RIGHT, W_ORIGINCOL, W_SAVEDCOL}) shift_slot(w, s, dc);
  shift_zones(w, old, dr, dc);
  // The callback runs after the coordinates and zones have moved. It receives the window and the
  // row and column offsets.
  eval_action(moved, {w.value(), xb::Value::num(dr), xb::Value::num(dc)});
  w.set(W_SAVEDAREA, xb::Value(screen().save(saved_rect(w))));
  screen().restore(saved_rect(w), image);
  // The cursor moves by the same offset, so it keeps its place inside the window.
  screen().set_cursor(screen().cursor_row() + dr, screen().cursor_col() + dc);
}

}  // namespace

bool H_MOVEWINDOW(const Window& w, const xb::Value& moved) {
  con::Console& c = con::console();
  int row = c.mouse().row, col = c.mouse().col;
  while (w && c.mouse().left) {
    int key = c.inkey(con::Wait::forever());
    // A button-up or a zero key ends the drag. Any other key that is not a mouse move beeps and is
    // ignored.
    if (key == con::K_LBUTTONUP || key == 0) break;
    if (key != con::K_MOUSEMOVE) {
      H_BEEPKEY();
      continue;
    }
    con::Rect r = w.rect();
    // The window's top cannot go above row 0, and its bottom can reach at most max_row-1. Example:
    // top 5, bottom 20, max_row 24 gives dr in -5..3.
    int dr = std::clamp(c.mouse().row - row, -r.top, screen().max_row() - 1 - r.bottom);
    int dc = std::clamp(c.mouse().col - col, -r.left, screen().max_col() - r.right);
    if (dr == 0 && dc == 0) continue;
    move_by(w, dr, dc, moved);
    // The anchor advances by the offset actually applied, not to the mouse position. A clamped
    // drag therefore keeps its distance from the edge.
    row += dr;
    col += dc;
  }
  // The result is true when the left button is up.
  return !c.mouse().left;
}

// --- Record views -------------------------------------------------------------------------

namespace {

xb::Value spec(std::initializer_list<std::pair<const char*, const char*>> buttons) {
  xb::Array a;
  for (auto [id, label] : buttons) a.push_back(xb::Value::array({xb::Value(id), xb::Value(label)}));
  return xb::Value::array(std::move(a));
}

// Forms move their fields with the window.
xb::Value move_fields_action() {
  return native_block([](xb::Runtime& rt, std::span<xb::Value> args) {
    // The move arguments (window, rows, columns) are forwarded to GET_MOVE_RC only when that
    // function is registered. Otherwise nothing happens.
    if (!rt.registry().find("GET_MOVE_RC")) return xb::Value();
    return rt.call("GET_MOVE_RC", args);
  });
}

}  // namespace

int X_READVWK(const Window& w, const xb::Value& zones) {
  xb::Value z = zones.deref();
  // An array argument is used as the button zones as it is. Logical .T. adds the < and > paging
  // buttons, and anything else gives Fx and Esc only.
  if (!z.is_array()) {
    bool paging = z.is_logical() && z.logical();
    z = H_BLD24MZONES(xb::Value::array(), paging ? spec({{"f", "Fx"}, {"u", "<"}, {"d", ">"}, {"x", "Esc"}})
                                                : spec({{"f", "Fx"}, {"x", "Esc"}}));
  }
  // The window's zone list is replaced with these zones.
  w.set(W_MOUSEZONES, z);
  H_PMESSMZONE(z);
  for (;;) {
    int key = H_INKEY(0);
    if (key == con::K_MOUSEMOVE) {
      H_PMESSMZONE(z);
    } else if (key == con::K_LBUTTONDOWN && H_MLEFTDOWN() && H_MOVERW(w) && !H_INMULTIWINDOWL(w)) {
      H_MOVEWINDOW(w, move_fields_action());
    } else if ((key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK) && H_MZONE(w, "f")) {
      // After the Fx menu the loop keeps reading keys. Every other key, including clicks on other
      // buttons, is returned to the caller.
      H_FX(w);
    } else {
      return key;
    }
  }
}

}  // namespace vd
