// The calendar's run loop: the arrows move by a day or a week, PgUp and
// PgDn by a month and Ctrl PgUp and Ctrl PgDn by a year, keeping the day
// of the month the last day move reached (the last day of a shorter month
// instead); Home comes back to today.  The bottom-row buttons stand for
// the same moves.
#include "output/view/calendar_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"

namespace vd {

namespace {

using xb::Value;
using namespace calendar;

// A key or a bottom-row button's letter that moves the selection; false
// for any other.
bool move(const Window& w, int key) {
  const xb::Date d = date_param(w, 2);
  const int anchor = std::max(kind::num_at(w.slot(W_STATE), kAnchor), 1);
  switch (key) {
    case con::K_UP: select(w, xb::Date{d.jd - 7}, true); return true;
    case con::K_DOWN: select(w, xb::Date{d.jd + 7}, true); return true;
    case con::K_LEFT: select(w, xb::Date{d.jd - 1}, true); return true;
    case con::K_RIGHT: select(w, xb::Date{d.jd + 1}, true); return true;
    case con::K_PGUP: select(w, months_away(d, -1, anchor), false); return true;
    case con::K_PGDN: select(w, months_away(d, 1, anchor), false); return true;
    case con::K_CTRL_PGUP: select(w, months_away(d, -12, anchor), false); return true;
    case con::K_CTRL_PGDN: select(w, months_away(d, 12, anchor), false); return true;
    case con::K_HOME: select(w, date_param(w, 1), true); return true;
    default: return false;
  }
}

int button_key(const std::string& zone) {
  if (zone == "d") return con::K_PGUP;
  if (zone == "u") return con::K_PGDN;
  if (zone == "D") return con::K_CTRL_PGUP;
  if (zone == "U") return con::K_CTRL_PGDN;
  if (zone == "H") return con::K_HOME;
  return 0;
}

// The day under the mouse, or none.
std::optional<xb::Date> day_under_mouse(const Window& w) {
  std::optional<ZoneHit> hit = H_MZONE(w, "C");
  if (!hit || !hit->text.deref().is_date()) return std::nullopt;
  return hit->text.deref().date();
}

bool on_frame(const Window& w) {
  const con::MouseState& m = con::console().mouse();
  const con::Rect r = w.rect();
  return H_MOVERW(w) && (m.row == r.top || m.row == r.bottom || m.col == r.left || m.col == r.right);
}

bool is_click(int key) { return key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK; }

// A mouse event that is not an exit key; true when it ends the run.
bool mouse(const Window& w, int key, Value& result, kind::ButtonHover& hover) {
  if (key == con::K_MOUSEMOVE) hover.moved(w);
  if (!is_click(key)) return false;
  const std::string zone = kind::zone_under_mouse(w);
  if (zone == "X" || zone == "x") {
    result = Value(false);
    return true;
  }
  if (zone == "S" || zone == "a" || zone == "l" || zone == "z") {
    kind::set_at(w.slot(W_STATE), kButton, Value(zone));
    result = Value(true);
    return true;
  }
  if (zone == "f") H_FX(w);
  else if (zone == "?") show_help(w);
  else if (const int k = button_key(zone)) move(w, k);
  else if (std::optional<xb::Date> d = day_under_mouse(w)) select(w, *d, true);
  else if (key == con::K_LBUTTONDOWN && on_frame(w)) H_MOVEWINDOW(w);
  else H_BEEPKEY();
  paint(w);
  return false;
}

int read_key(const Window& w) {
  if (w.text(W_MOUSEMARK) == "A") return kind::next_key(w, 0.0);
  return H_INKEY(0.0, "*");
}

}  // namespace

Value run_calendar(const Window& w) {
  kind::HelpTopic topic(w, "wcalndr", w.has('K'));
  kind::ButtonHover hover;
  paint(w);
  for (;;) {
    const int key = read_key(w);
    if (move(w, key)) {
      paint(w);
      continue;
    }
    const Value exit = kind::exit_key(w, key);
    const bool mouse_event = H_MEVENT(key);
    // A double click on a button is that button's click.
    const std::string zone = mouse_event ? kind::zone_under_mouse(w) : "";
    const bool on_button = !zone.empty() && zone != "C";
    if (!exit.is_nil() && !on_button && (!mouse_event || H_MOVERW(w) || kind::over_other_group_window(w))) {
      if (key == con::K_LDBLCLK)
        if (std::optional<xb::Date> d = day_under_mouse(w)) select(w, *d, true);
      if (mouse_event) return Value(true);
      return kind::run_exit_key(w, exit);
    }
    Value result;
    if (mouse_event) {
      if (mouse(w, key, result, hover)) return result;
      continue;
    }
    if (key != 0) H_BEEPKEY();
  }
}

}  // namespace vd
