// The calendar's callers: the plain calendar (Shift F9, F1 of a form's
// date field), the pattern calendar of date filters and the month picker.
// Each types what was chosen into the field the user came from.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "output/view/calendar_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"

namespace vd {

namespace {

using xb::Value;
using namespace calendar;

// Where the last calendar was left (at first the top right corner, which
// creation brings onto the screen), and the plain calendar's last date.
struct Kept {
  Coord top = 0, left;
  xb::Date date;
  bool running = false;
};
Kept& kept() {
  static Kept k;
  return k;
}

Window new_calendar(Coord top, Coord left, xb::Date start) {
  if (!top) top = kept().top;
  if (!left) left = kept().left.value_or(con::console().screen().max_col());
  return H_NEWCALENDAR("O", top, left, {}, {}, {}, Value("CALENDAR"),
                       Value::array({Value(today()), start.empty() ? Value() : Value(start), Value(false)}));
}

void set_options(const Window& w, const std::string& options) { kind::set_at(w.slot(W_STATE), kOptions, Value(options)); }

void selection_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu data selectata", Value(true));
}

bool run(const Window& w) {
  const Value result = H_POPUPWINDOW(w).deref();
  kept().top = w.num(W_TOP);
  kept().left = w.num(W_LEFT);
  return result.is_logical() && result.logical();
}

// The active form's field being edited, when it holds a date.
Value date_field() {
  const Window a = H_ACTWINDOW();
  if (!a || a.kind() != 'g') return {};
  Value f = GETACTIVE();
  return is_field(f) && field_value(f).is_date() ? f : Value();
}

class Running {
 public:
  Running() { kept().running = true; }
  ~Running() { kept().running = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

// The program's date format (SET DATE) as a date pattern.
std::string system_pattern() {
  std::string pattern;
  for (char c : xb::Runtime::current().settings().date_format) pattern += c == 'd' ? 'z' : c == 'm' ? 'l' : c == 'y' ? 'a' : c;
  return pattern;
}

// What the pattern calendar types: the year alone after "An", the year
// and month (or the month) after "Lu", else the whole pattern.
std::string typed_pattern(const std::string& pattern, const std::string& button) {
  auto begins = [&](const char* p) { return pattern.rfind(p, 0) == 0; };
  if (button == "a") {
    if (begins("aaaa.")) return "aaaa";
    if (begins("aa.")) return "aa";
  }
  if (button == "l")
    for (const char* p : {"aaaa.ll", "aa.ll", "ll"})
      if (begins(p)) return p;
  return pattern;
}

}  // namespace

Value H_CALENDAR(Coord top, Coord left, const Value& date) {
  if (kept().running) {
    H_BEEPKEY();
    return {};
  }
  Running guard;
  const Value& d = date.deref();
  if (kept().date.empty()) kept().date = today();
  if (d.is_date() && !d.date().empty()) kept().date = d.date();
  const Value field = date_field();
  xb::Date start = kept().date;
  if (field.is_array() && !field_value(field).date().empty()) start = field_value(field).date();
  Window w = new_calendar(top, left, start);
  if (field.is_array()) {
    selection_keys(w);
    set_options(w, "E");
  }
  const bool chosen = run(w);
  kept().date = date_param(w, 2);
  if (!chosen || !field.is_array()) return {};
  H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(H_DTOC(kept().date, system_pattern()))}));
  return Value(kept().date);
}

bool H_HCALENDAR(Coord top, Coord left, const Value& date, const std::string& pattern) {
  xb::Date start;
  const Value& d = date.deref();
  if (d.is_date()) start = d.date();
  if (d.is_string() && d.str().find_first_not_of(' ') != std::string::npos) start = H_CTOD(d.str(), pattern);
  Window w = new_calendar(top, left, start);
  std::string options;
  if (pattern.find("aa.") != std::string::npos) options += 'a';
  if (pattern.find("ll") != std::string::npos) options += 'l';
  if (pattern.find(".zz") != std::string::npos) options += 'z';
  set_options(w, options);
  selection_keys(w);
  if (!run(w)) return false;
  const std::string typed = H_DTOC(date_param(w, 2), typed_pattern(pattern, button_of(w)));
  H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(typed)}));
  return true;
}

bool X_HLUNA(Coord top, Coord left, const Value& month, bool enter) {
  xb::Array commands;
  for (int m = 1; m <= 12; ++m) {
    char number[8];
    std::snprintf(number, sizeof number, " %02d - ", m);
    commands.push_back(H_NEWPCMD(number + H_CMONTH(xb::Date::from_ymd(2000, m, 1)) + " "));
  }
  const Value& c = month.deref();
  const int start = c.is_string() ? std::atoi(c.str().c_str()) : c.is_number() ? static_cast<int>(c.n()) : 1;
  Window p = H_NEWPULLDOWN("O", top, left, std::nullopt, Value("Alegere luna"), Value("HELP"),
                           Value::array(std::move(commands)), std::clamp(start, 1, 12));
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare luna", Value(true));
  const Value r = H_POPUPWINDOW(p).deref();
  if (!r.is_logical() || !r.logical()) return false;
  char chosen[4];
  std::snprintf(chosen, sizeof chosen, "%02d", std::clamp(pulldown_choice(p), 1, 12));
  Value keys = Value::array({Value::num(con::K_CTRL_Y), Value(chosen)});
  if (enter) keys.arr().push_back(Value::num(con::K_ENTER));
  H_KEYBOARD(keys);
  return true;
}

Value date_field_calendar() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(H_HCALENDAR({}, {}, a.empty() ? Value() : field_value(a[0]), system_pattern()));
  });
}

void reset_calendar() { kept() = {}; }

}  // namespace vd
