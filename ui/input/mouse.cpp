// Mouse presence, zones, the bottom-row buttons and the close box.
#include "ui/input/mouse.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/window/palette.h"
#include "ui/window/window_state.h"

namespace vd {

namespace {

// An unset flag makes the next H_MPRESENT re-read H_MOUSE. H_MSTART and reset_mouse clear it for
// that reason.
std::optional<bool>& cached_presence() {
  static std::optional<bool> flag;
  return flag;
}

con::Screen& screen() { return con::console().screen(); }

const xb::Value* zone_slot(const xb::Value& zone, ZoneSlot s) {
  const xb::Value& z = zone.deref();
  // A zone must have all seven slots, otherwise this gives nullptr. Slots are 1-based, so slot s
  // is at index s-1.
  if (!z.is_array() || z.arr().size() < Z_ACTIVE) return nullptr;
  return &z.arr()[s - 1];
}

int zone_int(const xb::Value& zone, ZoneSlot s) {
  const xb::Value* v = zone_slot(zone, s);
  // Coordinates that are not numbers, or whose magnitude is 1e6 or more, become -1 before the int
  // cast.
  return v && v->is_number() && v->n() > -1e6 && v->n() < 1e6 ? static_cast<int>(v->n()) : -1;
}

std::string zone_id(const xb::Value& zone) {
  const xb::Value* v = zone_slot(zone, Z_ID);
  return v && v->is_string() ? v->str() : std::string();
}

bool zone_active(const xb::Value& zone) {
  const xb::Value* v = zone_slot(zone, Z_ACTIVE);
  return v && v->is_logical() && v->logical();
}

bool mouse_in(const xb::Value& zone) {
  const con::MouseState& m = con::console().mouse();
  // Bounds are inclusive on all four sides.
  return m.row >= zone_int(zone, Z_TOP) && m.row <= zone_int(zone, Z_BOTTOM) &&
         m.col >= zone_int(zone, Z_LEFT) && m.col <= zone_int(zone, Z_RIGHT);
}

bool on_bottom_rows(const xb::Value& zone) {
  const int last = screen().max_row();
  // A bottom-row zone ends on the last screen row and starts there or one row above. With max_row
  // 24 that means bottom 24 and top 23 or 24.
  return zone_int(zone, Z_BOTTOM) == last && zone_int(zone, Z_TOP) >= last - 1;
}

const xb::Array& zones_of(const Window& w) {
  static const xb::Array none;
  // A static empty array stands in for an invalid window or a non-array zone list, so callers can
  // always iterate.
  return w && w.mouse_zones().is_array() ? w.mouse_zones().arr() : none;
}

}  // namespace

xb::Value new_zone(const std::string& id, int top, int left, int bottom, int right,
                   const xb::Value& text, bool active) {
  return xb::Value::array({xb::Value(id), xb::Value::num(top), xb::Value::num(left),
                           xb::Value::num(bottom), xb::Value::num(right), text, xb::Value(active)});
}

// --- Presence and buttons -------------------------------------------------------------

bool H_MPRESENT() {
  std::optional<bool>& flag = cached_presence();
  if (!flag) {
    // The environment is read once per cache reset and compared without regard to case. Unset or
    // any value other than OFF counts as on. The console's own mouse check is made on every call.
    const char* env = std::getenv("H_MOUSE");
    std::string v = env ? env : "";
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    flag = v != "OFF";
  }
  return *flag && con::console().mouse_present();
}

bool H_MPRESENT(bool on) {
  // A forced value overrides H_MOUSE until H_MSTART or reset_mouse clears it.
  cached_presence() = on;
  return H_MPRESENT();
}

bool H_MSTART() {
  cached_presence().reset();
  return true;
}

// This relies on the mouse key codes forming one range from K_MOUSEMOVE to K_RDBLCLK.
bool H_MEVENT(int key) { return key >= con::K_MOUSEMOVE && key <= con::K_RDBLCLK; }
bool H_MLEFTDOWN() { return con::console().mouse().left; }

bool H_MOVERW(const Window& w) {
  if (!w) return false;
  const con::MouseState& m = con::console().mouse();
  con::Rect r = w.rect();
  return m.row >= r.top && m.row <= r.bottom && m.col >= r.left && m.col <= r.right;
}

void reset_mouse() { cached_presence().reset(); }

// --- Zones ----------------------------------------------------------------------------

std::optional<ZoneHit> H_MZONE(const Window& w, const std::string& id) {
  const xb::Array& zones = zones_of(w);
  for (size_t i = 0; i < zones.size(); ++i) {
    const xb::Value& z = zones[i];
    // The id is a prefix match: "M" matches any zone id starting with M, and an empty id matches
    // every zone. The first active zone under the mouse in list order wins.
    if (!zone_active(z) || zone_id(z).compare(0, id.size(), id) != 0 || !mouse_in(z)) continue;
    // zone_active succeeded, so all seven slots exist and the dereference is valid. The index is
    // made 1-based.
    return ZoneHit{static_cast<int>(i) + 1, zone_id(z), *zone_slot(z, Z_TEXT), zone_int(z, Z_TOP),
                   zone_int(z, Z_LEFT), zone_int(z, Z_BOTTOM), zone_int(z, Z_RIGHT)};
  }
  return std::nullopt;
}

bool H_MSETACTIVE(const Window& w, std::optional<bool> active, std::optional<int> index) {
  const xb::Array& zones = zones_of(w);
  size_t at = zones.size();
  if (index) {
    // An index outside 1..size leaves at equal to size, which returns false.
    if (*index >= 1 && *index <= static_cast<int>(zones.size())) at = static_cast<size_t>(*index - 1);
  } else {
    // Without an index, the first seven-slot zone under the mouse is chosen, whether or not it is
    // active.
    for (size_t i = 0; i < zones.size() && at == zones.size(); ++i)
      if (zone_slot(zones[i], Z_ID) && mouse_in(zones[i])) at = i;
  }
  if (at >= zones.size() || !zone_slot(zones[at], Z_ACTIVE)) return false;
  const bool was = zone_active(zones[at]);
  // The flag is written through deref() into the window's own zone array. The return value is the
  // state before the change.
  if (active) zones[at].deref().arr()[Z_ACTIVE - 1] = xb::Value(*active);
  return was;
}

bool H_MEXIT(const Window& w) {
  // No close box is shown without a mouse or a frame, or when the window has the 'I' flag.
  if (!w || !H_MPRESENT() || !w.framed() || w.has('I')) return false;
  return !w.has('x') || (w.has('-') && w.has('X'));
}

void add_close_zone(const Window& w) {
  if (!H_MEXIT(w)) return;
  con::Rect r = w.rect();
  xb::Value& zones = w.mouse_zones();
  if (!zones.is_array()) zones = xb::Value::array();
  // The box covers three columns on the top row, ending one column left of the right border.
  // Example: right 40 gives columns 37..39 with text " X ".
  zones.arr().push_back(new_zone("X", r.top, r.right - 3, r.top, r.right - 1, xb::Value(" X ")));
}

bool has_bottom_buttons(const Window& w) {
  for (const xb::Value& z : zones_of(w))
    if (zone_active(z) && on_bottom_rows(z)) return true;
  return false;
}

// --- Bottom-row buttons ----------------------------------------------------------------

xb::Value H_BLD24MZONES(xb::Value zones, const xb::Value& spec) {
  // A non-array zone list is replaced by a new array. A non-array spec returns the list unchanged.
  if (!zones.deref().is_array()) zones = xb::Value::array();
  const xb::Value& s = spec.deref();
  if (!s.is_array()) return zones;
  auto label_of = [](const xb::Value& e) -> std::string {
    const xb::Value& d = e.deref();
    return d.is_array() && d.arr().size() >= 2 && d.arr()[1].is_string() ? d.arr()[1].str() : "";
  };
  int width = -1;
  // Each label takes len+2 columns for its padded text plus a one-column gap, and the -1 start
  // drops the last gap. Example: "Fx" and "Esc" give 10. With max_col 79 the first column is
  // floor(69/2) = 34, so Fx spans 34..37 and Esc spans 39..43.
  for (const xb::Value& e : s.arr()) width += static_cast<int>(label_of(e).size()) + 3;
  const int last = screen().max_row();
  int col = static_cast<int>(std::floor((screen().max_col() - width) / 2.0));
  for (const xb::Value& e : s.arr()) {
    const xb::Value& d = e.deref();
    if (!d.is_array() || d.arr().empty() || !d.arr()[0].is_string()) continue;
    const std::string label = label_of(e);
    const int len = static_cast<int>(label.size());
    // A button is active unless a third element is given as logical false.
    bool active = !(d.arr().size() >= 3 && d.arr()[2].is_logical() && !d.arr()[2].logical());
    zones.deref().arr().push_back(
        new_zone(d.arr()[0].str(), last - 1, col, last, col + len + 1, xb::Value(" " + label + " "), active));
    col += len + 3;
  }
  return zones;
}

int H_ROW24MZONES() { return screen().max_row() - 1; }

namespace {

// Keeps the cursor, colour and device of the caller while buttons are painted.
class PaintState {
 public:
  // The colour, the cursor and the output device are saved and output is sent to SCREEN. The
  // destructor restores all three, so painting buttons leaves the caller's state as it was.
  PaintState()
      : colour_(current_colour()), row_(screen().cursor_row()), col_(screen().cursor_col()),
        device_(current_device()) {
    set_device("SCREEN");
  }
  ~PaintState() {
    H_SETCOLOR(colour_);
    screen().set_cursor(row_, col_);
    set_device(device_);
  }
  PaintState(const PaintState&) = delete;
  PaintState& operator=(const PaintState&) = delete;

 private:
  int colour_, row_, col_;
  std::string device_;
};

void paint(int row, int col, const std::string& text, int colour) {
  H_SETCOLOR(colour);
  screen().put(row, col, text, con::console().color());
}

// The close box shows "X" in the selected colour while the mouse is on it;
// its zone's text remembers which form is on the screen.
void paint_close_box(xb::Value& zone) {
  // The caller checks that all seven slots exist. The text slot records what is painted: "X" while
  // highlighted and " X " otherwise. Painting happens only when the hover state differs from that
  // record.
  xb::Value& text = zone.deref().arr()[Z_TEXT - 1];
  const bool hovered = mouse_in(zone);
  const bool shown = text.is_string() && text.str() == "X";
  if (hovered == shown) return;
  paint(zone_int(zone, Z_TOP), zone_int(zone, Z_LEFT), " X ", hovered ? C_SELECTED : C_BORDER);
  text = xb::Value(hovered ? "X" : " X ");
}

}  // namespace

void H_PMESSMZONE(const xb::Value& zones) {
  if (!zones.deref().is_array()) return;
  PaintState keep;
  const int last = screen().max_row();
  H_SETCOLOR(C_HELP);
  // The last row is cleared in the help colour before the buttons are repainted over it.
  screen().clear({last, 0, last, screen().max_col()}, con::console().color());
  for (xb::Value& z : zones.deref().arr()) {
    // Zones with fewer than seven slots are skipped, which also makes the text dereference below
    // valid.
    if (!zone_slot(z, Z_ACTIVE)) continue;
    if (on_bottom_rows(z)) {
      const xb::Value* text = zone_slot(z, Z_TEXT);
      // An inactive button uses the help colour, a hovered one the selected colour, and any other
      // the unselected colour.
      int colour = !zone_active(z) ? C_HELP : mouse_in(z) ? C_SELECTED : C_UNSELECT;
      paint(last, zone_int(z, Z_LEFT), text->is_string() ? text->str() : "", colour);
    } else if (zone_id(z) == "X" && zone_active(z)) {
      paint_close_box(z);
    }
  }
}

}  // namespace vd
