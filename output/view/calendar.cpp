// The calendar window (kind "N"): its creation and its face.
//
// The window shows one month: its name and year on the title row, the
// weekday letters, then each day at its weekday's column, a new row after
// each Sunday.  Each day is a mouse zone "C" holding its date.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "output/view/calendar_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"

namespace vd {

namespace calendar {

using xb::Value;

namespace {

con::Screen& screen() { return con::console().screen(); }

std::string title_of(xb::Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  std::string year = std::to_string(y);
  // The year is right-aligned in five columns, so 2024 gets one blank before it.
  return H_CMONTH(d) + std::string(year.size() < 5 ? 5 - year.size() : 0, ' ') + year;
}

void put_day(const Window& w, xb::Date d, int row, int col) {
  // The selected day (params 2) is shown selected, today (params 1) is shown locked, and when they
  // are the same day the selected colour wins.
  const int colour = d == date_param(w, 2) ? C_SELECTED : d == date_param(w, 1) ? C_LOCKED : C_NORMAL;
  char text[4];
  // "%2d" right-aligns the day, so 5 prints as " 5".
  std::snprintf(text, sizeof text, "%2d", day_of(d));
  kind::put(row, col, text, colour);
}

bool enter_ends(const Window& w) { return !kind::exit_key(w, con::K_ENTER).is_nil(); }

// The bottom-row buttons the options ask for, then the close box.
void build_zones(const Window& w) {
  // Every paint rebuilds the zones from empty; paint() then appends one "C" zone for each day.
  w.set(W_MOUSEZONES, Value::array());
  if (H_MPRESENT()) {
    std::vector<std::pair<const char*, const char*>> buttons = {
        {"?", "Help"}, {"f", "Fx"}, {"D", "<<"}, {"d", "<"}, {"H", "Home"}, {"u", ">"}, {"U", ">>"}};
    for (auto [id, label] : {std::pair{"E", "Enter"}, {"a", "An"}, {"l", "Lu"}, {"z", "Zi"}})
      if (has_option(w, id[0])) buttons.emplace_back(id[0] == 'E' ? "S" : id, label);
    buttons.emplace_back("x", "Esc");
    xb::Array spec;
    for (auto [id, label] : buttons) spec.push_back(kind::array_of({id, label}));
    w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), Value::array(std::move(spec))));
  }
  add_close_zone(w);
}

// Made once the exit keys are known: a double click does what Enter does,
// and the bottom row says which keys end the calendar.
Value on_create(const Window& w) {
  const Value enter = kind::exit_key(w, con::K_ENTER);
  // A double click takes Enter's action only when no double-click exit key exists yet; the action
  // is NIL when Enter's entry is too short to hold one.
  if (!enter.is_nil() && kind::exit_key(w, con::K_LDBLCLK).is_nil())
    kind::set_exit_key_action(w, con::K_LDBLCLK, "", enter.arr().size() >= K_ACTION ? enter.arr()[K_ACTION - 1] : Value());
  // The bottom-row hint mentions Enter only when Enter is an exit key.
  w.set(W_BOTTOMROW, Value(enter_ends(w) ? "Shift F1-ajutor, ENTER-acceptare, ESC-revenire"
                                         : "Shift F1-ajutor, ESC-revenire"));
  paint(w);
  return {};
}

Window navigation_page() {
  auto arrow = [](char c, const char* text) { return kind::fit(std::string(1, c), 10) + text; };
  return H_NEWMESSAGE("HO", {}, {}, Value("Taste de navigare in calendar"), Value("HELP"),
                      {arrow('\x1B', "- ziua precedenta"), arrow('\x1A', "- ziua urmatoare"),
                       arrow('\x18', "- saptamina precedenta"), arrow('\x19', "- saptamina urmatoare"),
                       "PgUp      - luna precedenta", "PgDn      - luna urmatoare",
                       "Ctrl PgUp - anul precedent", "Ctrl PgDn - anul urmator",
                       "Home      - revenire la data de azi"});
}

int help_position = 1;

}  // namespace

xb::Date today() {
  std::vector<Value> none;
  // Asks the runtime's DATE function with no arguments; a result that is not a date gives an empty
  // Date.
  const Value d = xb::Runtime::current().call("DATE", std::span<Value>(none));
  return d.is_date() ? d.date() : xb::Date{};
}

xb::Date date_param(const Window& w, size_t i) {
  const Value& p = w.slot(W_PARAMS).deref();
  const Value v = p.is_array() && i <= p.arr().size() ? p.arr()[i - 1].deref() : Value();
  // Missing, non-date or empty entries fall back to today, so callers always receive a usable
  // date.
  return v.is_date() && !v.date().empty() ? v.date() : today();
}

int day_of(xb::Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  return day;
}

bool has_option(const Window& w, char option) {
  const Value& s = w.slot(W_STATE).deref();
  // Returns false when xState is too short or its option entry is not a string.
  const Value v = s.is_array() && s.arr().size() >= kOptions ? s.arr()[kOptions - 1].deref() : Value();
  return v.is_string() && v.str().find(option) != std::string::npos;
}

std::string button_of(const Window& w) {
  const Value& s = w.slot(W_STATE).deref();
  const Value v = s.is_array() && s.arr().size() >= kButton ? s.arr()[kButton - 1].deref() : Value();
  return v.is_string() ? v.str() : "";
}

// Counts months as y*12 + (m-1). The day is the anchor, clamped to the month's length: an anchor
// of 31 gives Feb 28 or 29, then Mar 31 one month later. Results before year 1 or from year 10000
// on return d unchanged.
xb::Date months_away(xb::Date d, int months, int anchor) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  const int index = y * 12 + (m - 1) + months;
  if (index < 12 || index >= 10000 * 12) return d;
  y = index / 12;
  m = index % 12 + 1;
  const int length = day_of(H_LDOM(xb::Date::from_ymd(y, m, 1)));
  return xb::Date::from_ymd(y, m, std::clamp(anchor, 1, length));
}

void select(const Window& w, xb::Date d, bool day_move) {
  if (d.jd <= 0 || d.empty()) return;
  kind::set_at(w.slot(W_PARAMS), 2, Value(d));
  // Only day moves update the anchor, so month and year steps keep aiming at the day the user last
  // picked.
  if (day_move) kind::set_at(w.slot(W_STATE), kAnchor, Value::num(day_of(d)));
}

void paint(const Window& w) {
  const con::Rect r = w.rect();
  const xb::Date selected = date_param(w, 2);
  const int inner = kWidth - 2;
  build_zones(w);
  w.set(W_TITLE, Value(title_of(selected)));
  kind::put(r.top + 1, r.left + 1, H_PADC(title_of(selected), static_cast<size_t>(inner)), C_TITLE);
  // Clears the rows from the weekday row to just above the bottom border, so days from a longer
  // previous month do not remain.
  for (int row = r.top + 3; row < r.bottom; ++row) kind::put(row, r.left + 1, std::string(static_cast<size_t>(inner), ' '), C_NORMAL);
  kind::put(r.top + 3, r.left + 1, "  L  M  M  J  V  S  D", C_BRIGHT);
  int y = 0, m = 0, day = 0;
  selected.to_ymd(y, m, day);
  const xb::Date first = xb::Date::from_ymd(y, m, 1);
  const int length = day_of(H_LDOM(first));
  int row = r.top + 4;
  for (int n = 1; n <= length; ++n) {
    const xb::Date d{first.jd + n - 1};
    // H_DOW (1 to 7) picks the column, three apart: a day with value 3 is drawn at column left+8,
    // under the third weekday letter.
    const int col = r.left + 2 + (H_DOW(d) - 1) * 3;
    put_day(w, d, row, col);
    w.mouse_zones().arr().push_back(new_zone("C", row, col, row, col + 1, Value(d)));
    if (d == selected) {
      kind::set_at(w.slot(W_STATE), kRow, Value::num(row));
      kind::set_at(w.slot(W_STATE), kCol, Value::num(col - 1));
    }
    // A day with H_DOW 7 ends its row, so the next day starts one row lower.
    if (H_DOW(d) == 7) ++row;
  }
  screen().set_cursor(kind::num_at(w.slot(W_STATE), kRow), kind::num_at(w.slot(W_STATE), kCol) + 1);
}

void show_help(const Window& w) { show_key_help(w, navigation_page(), help_position); }

}  // namespace calendar

using namespace calendar;

Window H_NEWCALENDAR(const std::string& type, Coord top, Coord left, Coord, Coord, const xb::Value&,
                     const xb::Value& palette, const xb::Value& params) {
  const int max_row = screen().max_row(), max_col = screen().max_col();
  // By default the window is centred; it is then clamped so it stays on screen, or placed at 0
  // when the screen is too small. Bottom, right and title are ignored, because the size is fixed.
  const int t = std::clamp(top.value_or((max_row - kHeight) / 2), 0, std::max(max_row - kHeight, 0));
  const int l = std::clamp(left.value_or((max_col - kWidth + 1) / 2), 0, std::max(max_col - kWidth + 1, 0));
  xb::Value p = params.deref().is_array() ? params.deref() : xb::Value::array();
  // Params are padded to three entries: today, the selected date (defaulting to today) and false.
  p.arr().resize(std::max<size_t>(p.arr().size(), 3));
  if (!p.arr()[0].is_date() || p.arr()[0].date().empty()) p.arr()[0] = xb::Value(today());
  if (!p.arr()[1].is_date() || p.arr()[1].date().empty()) p.arr()[1] = p.arr()[0];
  if (!p.arr()[2].is_logical()) p.arr()[2] = xb::Value(false);
  Window w = H_NEWWINDOW(kind::with_kind(type, 'N'), t, l, t + kHeight - 1, l + kWidth - 1,
                         xb::Value(title_of(p.arr()[1].date())), palette, {}, p,
                         kind::window_block(run_calendar, "{|w| H_RUNCALENDAR(w)}"));
  w.set(W_STATE, xb::Value::array({xb::Value::num(0), xb::Value::num(0), xb::Value(""),
                                   xb::Value::num(day_of(p.arr()[1].date())), xb::Value("")}));
  // Exit and function keys start empty before Esc and Shift F1 are added; on_create later reads
  // the final exit keys to set up the double click.
  w.set(W_EXITKEYS, xb::Value::array());
  w.set(W_FUNCKEYS, xb::Value::array());
  w.set(W_CREATE2, kind::window_block(on_create));
  kind::set_func_key_action(w, con::K_SH_F1, "Shift F1   - Ajutor documentatie si taste",
                            native_block([](xb::Runtime&, std::span<xb::Value>) {
                              // Key actions get the reader's place, not the window.
                              if (Window active = H_ACTWINDOW()) show_help(active);
                              return xb::Value();
                            }));
  // Esc ends the calendar with false.
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", xb::Value(false));
  return w;
}

}  // namespace vd
