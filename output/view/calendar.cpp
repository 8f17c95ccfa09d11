// The calendar window and the pattern calendar of date filters.
//
// The window shows one month: its name and year on the title row, the
// weekday letters, then each day at its weekday's column, a new row after
// each Sunday.  The arrows move by a day or a week, PgUp and PgDn by a
// month and Ctrl PgUp and Ctrl PgDn by a year, keeping the day of the
// month the last day move reached (the last day of a shorter month
// instead); Home comes back to today.
#include "output/view/calendar.h"

#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

namespace {

using xb::Value;

constexpr int kHeight = 11, kWidth = 24;
// xState slots: the selected day's row and the column before its cell,
// the option letters, and the day of the month kept for month moves.
constexpr size_t kRow = 1, kCol = 2, kOptions = 3, kAnchor = 4;

con::Screen& screen() { return con::console().screen(); }

xb::Date today() {
  std::vector<Value> none;
  const Value d = xb::Runtime::current().call("DATE", std::span<Value>(none));
  return d.is_date() ? d.date() : xb::Date{};
}

xb::Date date_param(const Window& w, size_t i) {
  const Value& p = w.slot(W_PARAMS).deref();
  const Value v = p.is_array() && i <= p.arr().size() ? p.arr()[i - 1].deref() : Value();
  return v.is_date() && !v.date().empty() ? v.date() : today();
}

int day_of(xb::Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  return day;
}

std::string title_of(xb::Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  std::string year = std::to_string(y);
  return H_CMONTH(d) + std::string(year.size() < 5 ? 5 - year.size() : 0, ' ') + year;
}

// The same day of the month months away, or that month's last day.
xb::Date months_away(xb::Date d, int months, int anchor) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  int index = y * 12 + (m - 1) + months;
  if (index < 12 || index >= 10000 * 12) return d;
  y = index / 12;
  m = index % 12 + 1;
  const xb::Date first = xb::Date::from_ymd(y, m, 1);
  const int length = day_of(H_LDOM(first));
  return xb::Date::from_ymd(y, m, std::min(std::max(anchor, 1), length));
}

void put_day(const Window& w, xb::Date d, int row, int col) {
  const int colour = d == date_param(w, 2) ? C_SELECTED : d == date_param(w, 1) ? C_LOCKED : C_NORMAL;
  char text[4];
  std::snprintf(text, sizeof text, "%2d", day_of(d));
  kind::put(row, col, text, colour);
}

void paint(const Window& w) {
  const con::Rect r = w.rect();
  const xb::Date selected = date_param(w, 2);
  const int inner = kWidth - 2;
  w.set(W_TITLE, Value(title_of(selected)));
  kind::put(r.top + 1, r.left + 1, H_PADC(title_of(selected), static_cast<size_t>(inner)), C_TITLE);
  for (int row = r.top + 3; row < r.bottom; ++row) kind::put(row, r.left + 1, std::string(static_cast<size_t>(inner), ' '), C_NORMAL);
  kind::put(r.top + 3, r.left + 1, "  L  M  M  J  V  S  D", C_BRIGHT);
  int y = 0, m = 0, day = 0;
  selected.to_ymd(y, m, day);
  const xb::Date first = xb::Date::from_ymd(y, m, 1);
  const int length = day_of(H_LDOM(first));
  int row = r.top + 4;
  for (int n = 1; n <= length; ++n) {
    const xb::Date d{first.jd + n - 1};
    const int col = r.left + 2 + (H_DOW(d) - 1) * 3;
    put_day(w, d, row, col);
    if (d == selected) {
      kind::set_at(w.slot(W_STATE), kRow, Value::num(row));
      kind::set_at(w.slot(W_STATE), kCol, Value::num(col - 1));
    }
    if (H_DOW(d) == 7) ++row;
  }
  screen().set_cursor(kind::num_at(w.slot(W_STATE), kRow), kind::num_at(w.slot(W_STATE), kCol) + 1);
}

void select(const Window& w, xb::Date d, bool day_move) {
  if (d.jd <= 0) return;
  kind::set_at(w.slot(W_PARAMS), 2, Value(d));
  if (day_move) kind::set_at(w.slot(W_STATE), kAnchor, Value::num(day_of(d)));
}

// The moving keys (and their bottom-row letters); false for any other.
bool move(const Window& w, int key) {
  const xb::Date d = date_param(w, 2);
  const int anchor = std::max(kind::num_at(w.slot(W_STATE), kAnchor), 1);
  switch (key) {
    case con::K_UP: select(w, xb::Date{d.jd - 7}, true); return true;
    case con::K_DOWN: select(w, xb::Date{d.jd + 7}, true); return true;
    case con::K_LEFT: select(w, xb::Date{d.jd - 1}, true); return true;
    case con::K_RIGHT: select(w, xb::Date{d.jd + 1}, true); return true;
    case con::K_PGUP: case 'd': select(w, months_away(d, -1, anchor), false); return true;
    case con::K_PGDN: case 'u': select(w, months_away(d, 1, anchor), false); return true;
    case con::K_CTRL_PGUP: case 'D': select(w, months_away(d, -12, anchor), false); return true;
    case con::K_CTRL_PGDN: case 'U': select(w, months_away(d, 12, anchor), false); return true;
    case con::K_HOME: case 'H': select(w, date_param(w, 1), true); return true;
    default: return false;
  }
}

Window navigation_page() {
  auto arrow = [](char c, const char* text) { return std::string(1, c) + std::string(9, ' ') + text; };
  return H_NEWMESSAGE("HO", {}, {}, Value("Taste de navigare in calendar"), Value("HELP"),
                      {arrow('\x1B', "- ziua precedenta"), arrow('\x1A', "- ziua urmatoare"),
                       arrow('\x18', "- saptamina precedenta"), arrow('\x19', "- saptamina urmatoare"),
                       "PgUp      - luna precedenta", "PgDn      - luna urmatoare",
                       "Ctrl PgUp - anul precedent", "Ctrl PgDn - anul urmator",
                       "Home      - revenire la data de azi"});
}

int help_position = 1;

void calendar_help(const Window& w) { show_key_help(w, navigation_page(), help_position); }

bool enter_ends(const Window& w) { return !kind::exit_key(w, con::K_ENTER).is_nil(); }

// Where the last calendar was left: at first the top right corner.
struct Place {
  Coord top = 0, left;
};
Place& place() {
  static Place p;
  return p;
}

}  // namespace

Window H_NEWCALENDAR(const std::string& type, Coord top, Coord left, Coord, Coord, const Value&,
                     const Value& palette, const Value& params) {
  const int max_row = screen().max_row(), max_col = screen().max_col();
  const int t = std::clamp(top.value_or((max_row - kHeight) / 2), 0, std::max(max_row - kHeight, 0));
  const int l = std::clamp(left.value_or((max_col - kWidth + 1) / 2), 0, std::max(max_col - kWidth + 1, 0));
  Value p = params.deref().is_array() ? params.deref() : Value::array();
  p.arr().resize(std::max<size_t>(p.arr().size(), 3));
  if (!p.arr()[0].is_date() || p.arr()[0].date().empty()) p.arr()[0] = Value(today());
  if (!p.arr()[1].is_date() || p.arr()[1].date().empty()) p.arr()[1] = p.arr()[0];
  if (!p.arr()[2].is_logical()) p.arr()[2] = Value(false);
  Window w = H_NEWWINDOW(kind::with_kind(type, 'N'), t, l, t + kHeight - 1, l + kWidth - 1,
                         Value(title_of(p.arr()[1].date())), palette, {}, p,
                         kind::window_block(run_calendar, "{|w| H_RUNCALENDAR(w)}"));
  w.set(W_STATE, Value::array({Value::num(0), Value::num(0), Value(""), Value::num(day_of(p.arr()[1].date()))}));
  w.set(W_EXITKEYS, Value::array());
  w.set(W_FUNCKEYS, Value::array());
  kind::set_func_key_action(w, con::K_SH_F1, "Shift F1   - Ajutor documentatie si taste",
                            native_block([](xb::Runtime&, std::span<Value> a) {
                              if (!a.empty()) calendar_help(Window::from(a[0]));
                              return Value();
                            }));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  return w;
}

Value run_calendar(const Window& w) {
  kind::HelpTopic topic(w, "wcalndr", w.has('K'));
  H_MESHLP(enter_ends(w) ? "Shift F1-ajutor, ENTER-acceptare, ESC-revenire" : "Shift F1-ajutor, ESC-revenire");
  paint(w);
  for (;;) {
    const int key = kind::next_key(w, 0.0);
    if (move(w, key)) {
      paint(w);
      continue;
    }
    if (H_MEVENT(key)) {
      const std::string zone = kind::zone_under_mouse(w);
      if ((key == 1002 || key == 1006) && (zone == "X" || zone == "x")) return Value(false);
      continue;
    }
    const Value exit = kind::exit_key(w, key);
    if (!exit.is_nil()) return kind::run_exit_key(w, exit);
    if (key != 0) H_BEEPKEY();
  }
}

bool H_HCALENDAR(Coord top, Coord left, const Value& date, const std::string& pattern) {
  const int max_col = screen().max_col();
  if (!top) top = place().top;
  if (!left) left = place().left.value_or(max_col - kWidth + 1);
  xb::Date start;
  const Value& d = date.deref();
  if (d.is_date()) start = d.date();
  if (d.is_string() && d.str().find_first_not_of(' ') != std::string::npos) start = H_CTOD(d.str(), pattern);
  std::string options;
  if (pattern.find("aa.") != std::string::npos) options += 'a';
  if (pattern.find("ll") != std::string::npos) options += 'l';
  if (pattern.find(".zz") != std::string::npos) options += 'z';
  Window w = H_NEWCALENDAR("O", top, left, {}, {}, {}, Value("CALENDAR"),
                           Value::array({Value(today()), start.empty() ? Value() : Value(start), Value(false)}));
  kind::set_at(w.slot(W_STATE), kOptions, Value(options));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu data selectata", Value(true));
  const Value result = H_POPUPWINDOW(w).deref();
  place() = {w.num(W_TOP), w.num(W_LEFT)};
  if (!result.is_logical() || !result.logical()) return false;
  H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(H_DTOC(date_param(w, 2), pattern))}));
  return true;
}

Value date_field_calendar() {
  return native_block([](xb::Runtime& rt, std::span<Value> a) {
    std::string pattern;
    for (char c : rt.settings().date_format) pattern += c == 'd' ? 'z' : c == 'm' ? 'l' : c == 'y' ? 'a' : c;
    return Value(H_HCALENDAR({}, {}, a.empty() ? Value() : field_value(a[0]), pattern));
  });
}

void reset_calendar() { place() = {}; }

}  // namespace vd
