// The calculator's run loop: the keys of its figures, its buttons, the
// number read off the screen, and the window's own keys.
#include <cctype>
#include <cstdlib>

#include "output/view/calculator_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/messages.h"

namespace vd {

namespace calc {

namespace {

using xb::Value;

// Input may hold at most 10 digits before the point and 6 after it; the 6 also sets how results
// and stored figures are rounded.
constexpr int kIntegerDigits = 10, kDecimals = 6;
constexpr double kLargestRead = 10000000000.0;

// Counts the digits on the side of the point where the next character would go. With "1234567890",
// another digit beeps but "." is accepted; with "1.123456", a seventh decimal beeps. A second
// point always beeps, and a beep leaves the input unchanged.
void add_digit(Figures& f, char c, Outcome& out) {
  const size_t dot = f.input.find('.');
  const size_t digits = dot == std::string::npos ? f.input.size() : f.input.size() - dot - 1;
  const bool room = dot == std::string::npos ? digits < kIntegerDigits : digits < kDecimals;
  if (c == '.' ? dot == std::string::npos : room) f.input += c;
  else out = Outcome::Beep;
}

// Without an accumulator, the input becomes the accumulator (empty input counts as 0). With no
// pending operation, a typed number replaces the last result. Otherwise the pending operation is
// applied. In every successful case, the key becomes the new pending operation and the input is
// cleared.
Outcome operate(Figures& f, int key) {
  const double x = value_of(f.input);
  if (!f.acc) {
    f.acc = x;
  } else if (f.op.empty()) {
    // A number typed after a result starts the next calculation.
    if (!f.input.empty()) f.acc = x;
  } else {
    double r = *f.acc;
    switch (f.op[0]) {
      case '+': r += x; break;
      case '-': r -= x; break;
      case '*': r *= x; break;
      case '/':
        // Returns before anything changes, so the accumulator, the pending operation and the input
        // all stay as they were for the user to correct.
        if (x == 0) return Outcome::DivideByZero;
        r /= x;
        break;
      // "%" (and any other stored character) takes x percent of the accumulator: an accumulator of
      // 200 with 15 typed gives 30.
      default: r = r * x / 100; break;
    }
    f.acc = xb::round_decimal(r, kDecimals);
  }
  // Enter leaves nothing pending, so a second Enter is NotMine in press() and can then end the run
  // as an exit key.
  f.op = key == con::K_ENTER ? std::string() : std::string(1, static_cast<char>(key));
  f.input.clear();
  return Outcome::Done;
}

}  // namespace

// strtod reads the leading number only, so empty or non-numeric text gives 0 and "12." gives 12.
double value_of(const std::string& input) { return std::strtod(input.c_str(), nullptr); }

// Formats with 6 decimals, then strips trailing zeros and a bare point: 2.500000 becomes "2.5" and
// 3.000000 becomes "3"; a "-0" left by rounding becomes "0".
std::string plain_number(double v) {
  std::string s = xb::text::trim(xb::str_number(v, 40, kDecimals));
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

Outcome press(Figures& f, int key) {
  Outcome out = Outcome::Done;
  // Read once, before any key changes the input; the memory keys below all use this value.
  const double x = value_of(f.input);
  switch (key) {
    case con::K_BS: if (!f.input.empty()) f.input.pop_back(); return out;
    // Clears everything except the memory.
    case 'C': case 'c': f = Figures{{}, "", "", f.memory}; return out;
    // MS stores the typed number when it is non-zero, otherwise the accumulator, otherwise 0.
    case 'W': case 'w': f.memory = x != 0 ? x : f.acc.value_or(0); return out;
    // MR puts the memory into the input as text, so it can be edited or used in an operation like
    // typed digits.
    case 'M': case 'm': f.input = plain_number(f.memory); return out;
    case 'P': case 'p':
      if (x != 0) f.memory += x;
      else if (f.acc) f.memory += *f.acc;
      return out;
    case 'S': case 's':
      // M- subtracts the typed number whenever there is one, even "0"; M+ above falls back to the
      // accumulator when the typed value is 0.
      if (!f.input.empty()) f.memory -= x;
      else if (f.acc) f.memory -= *f.acc;
      return out;
    case '+': case '-': case '*': case '/': case '%': return operate(f, key);
    // Enter with no pending operation is left for the window to handle as an exit key.
    case con::K_ENTER: return f.op.empty() ? Outcome::NotMine : operate(f, key);
    default: break;
  }
  if ((key >= '0' && key <= '9') || key == '.') add_digit(f, static_cast<char>(key), out);
  else out = Outcome::NotMine;
  return out;
}

Figures load(const Window& w) {
  const Value& p = w.slot(W_PARAMS).deref();
  // Reads entries 1-based; gives NIL when xParams is not an array or is too short, so the Figures
  // defaults stay in place.
  auto at = [&](size_t i) { return p.is_array() && i <= p.arr().size() ? p.arr()[i - 1].deref() : Value(); };
  Figures f;
  if (at(1).is_number()) f.acc = at(1).n();
  if (at(2).is_string()) f.op = at(2).str();
  if (at(3).is_string()) f.input = at(3).str();
  if (at(4).is_number()) f.memory = at(4).n();
  return f;
}

void store(const Window& w, const Figures& f) {
  // Writes the four figures in the order load() reads them; an empty accumulator is stored as NIL
  // so it loads as empty again.
  w.set(W_PARAMS, Value::array({f.acc ? Value::num(*f.acc, kDecimals) : Value(), Value(f.op), Value(f.input),
                                Value::num(f.memory, kDecimals)}));
}

bool has_target(const Window& w) {
  const Value& s = w.slot(W_STATE).deref();
  // True only when the first xState entry is the logical true; a missing array or any other value
  // means there is no target.
  return s.is_array() && !s.arr().empty() && s.arr()[0].deref().is_logical() && s.arr()[0].deref().logical();
}

}  // namespace calc

namespace {

using namespace calc;
using xb::Value;

// The digits, points and commas around a screen cell: leftwards from it,
// then rightwards; commas are skipped and a second point ends a side.
std::string number_at(int row, int col) {
  // Clicking on the 2 of "1,234.5" gives "1234.5": the scan goes left, then right, and drops
  // commas. The points counter is shared by both sides, so a second point stops the scan on
  // whichever side it is met.
  const std::string line = con::console().screen().row_text(row);
  auto part_of = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ','; };
  std::string text;
  int points = 0;
  for (int c = col; c >= 0 && c < static_cast<int>(line.size()) && part_of(line[c]); --c) {
    if (line[c] == ',') continue;
    if (line[c] == '.' && points++ > 0) break;
    text.insert(text.begin(), line[c]);
  }
  for (int c = col + 1; c >= 1 && c < static_cast<int>(line.size()) && part_of(line[c]); ++c) {
    if (line[c] == ',') continue;
    if (line[c] == '.' && points++ > 0) break;
    text += line[c];
  }
  return text;
}

void read_from_screen(Figures& f) {
  con::Screen& scr = con::console().screen();
  // The bottom row is saved and restored around the prompt, so the hint it showed before comes
  // back.
  const con::Rect bottom{scr.max_row(), 0, scr.max_row(), scr.max_col()};
  const std::string kept = scr.save(bottom);
  H_MESHLP("Click pe numarul care se citeste, Esc abandon ...");
  std::string text;
  bool clicked = false;
  // Only a left-button press or Esc ends the wait; every other key is ignored.
  for (int key = 0; key != con::K_ESC && !clicked;) {
    key = H_INKEY(0.0, "*");
    clicked = key == con::K_LBUTTONDOWN;
  }
  if (clicked) text = number_at(con::console().mouse().row, con::console().mouse().col);
  scr.restore(bottom, kept);
  if (!clicked) return;
  // Text clicked off any number reads as 0 and empties the input; values above 10,000,000,000 beep
  // and leave the input unchanged.
  if (value_of(text) <= kLargestRead) f.input = text;
  else H_BEEPKEY();
}

// The click that made the calculator current comes back once; an exit
// key replayed that way is not taken for the user's next key.
int next_key(const Window& w) {
  // A mouse mark of "A" means a key was left over from the click; the mark is cleared so the key
  // is replayed only once. A replayed left press is always used, and any other replayed key is
  // used only when it is not an exit key.
  if (w.text(W_MOUSEMARK) == "A") {
    w.set(W_MOUSEMARK, Value(""));
    const int key = w.num(W_LASTKEY);
    if (key == con::K_LBUTTONDOWN || (key != 0 && kind::exit_key(w, key).is_nil())) return key;
  }
  const int key = H_INKEY(0.0, "*");
  if (key != '=') return key;
  // "=" is the key a calculator's user reaches for: it does what Enter does.
  w.set(W_LASTKEY, Value::num(con::K_ENTER));
  return con::K_ENTER;
}

bool on_frame(const Window& w) {
  const con::MouseState& m = con::console().mouse();
  const con::Rect r = w.rect();
  // Returns true only when H_MOVERW(w) holds and the mouse is on one of the window's border rows
  // or columns.
  return H_MOVERW(w) && (m.row == r.top || m.row == r.bottom || m.col == r.left || m.col == r.right);
}

void react(const Window& w, const Figures& f, Outcome outcome) {
  switch (outcome) {
    case Outcome::Beep: H_BEEPKEY(); break;
    case Outcome::DivideByZero:
      H_BEEPKEY();
      show_division_warning(w);
      // Leaves the warning up for up to two seconds before the figures are redrawn over it.
      H_INKEY(2.0, "*");
      break;
    default: break;
  }
  show_figures(w, f);
}

// One key; true when it ends the run (result set).
bool step(const Window& w, Figures& f, int key, kind::ButtonHover& hover, Value& result) {
  const bool click = key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK;
  const std::string zone = click ? kind::zone_under_mouse(w) : "";
  // The close box and the Esc button end the run with false.
  if (zone == "X" || zone == "x") return result = Value(false), true;
  if (zone == "S" && has_target(w)) return result = Value(true), true;
  if (zone == "f") return H_FX(w), false;
  if (zone == "?") return show_help(w, true), false;
  // A face button becomes its key, so a click and a keystroke follow the same path from here on.
  if (zone == "K") key = button_under_mouse(w);
  // A comma works as the decimal point.
  if (key == ',') key = '.';
  if (key == 'R' || key == 'r') {
    read_from_screen(f);
    show_figures(w, f);
    return false;
  }
  // Figure keys come before exit keys, so Enter with a pending operation calculates instead of
  // ending the run.
  if (const Outcome o = press(f, key); o != Outcome::NotMine) return react(w, f, o), false;
  const Value exit = kind::exit_key(w, key);
  // A key that is not a mouse event ends the run whenever it is an exit key; a mouse event ends it
  // only over this window or over another window of its group.
  if (!exit.is_nil() && (!H_MEVENT(key) || H_MOVERW(w) || kind::over_other_group_window(w)))
    return result = kind::run_exit_key(w, exit), true;
  // A left press on the frame, with the button still held down, drags the window.
  if (key == con::K_LBUTTONDOWN && on_frame(w) && H_MLEFTDOWN()) return H_MOVEWINDOW(w), false;
  if (key == con::K_MOUSEMOVE) return hover.moved(w), false;
  // Unhandled keys beep, except "no key" (0) and button releases.
  if (key != 0 && key != con::K_LBUTTONUP && key != con::K_RBUTTONUP) H_BEEPKEY();
  return false;
}

}  // namespace

Value run_calculator(const Window& w) {
  kind::HelpTopic topic(w, "wcalc");
  // Keys typed before the calculator opened are discarded.
  con::console().clear_typeahead();
  Figures f = load(w);
  paint_face(w);
  show_figures(w, f);
  kind::ButtonHover hover;
  Value result;
  while (!step(w, f, next_key(w), hover, result)) {
  }
  // The figures are stored however the run ended, so the next run continues from them.
  store(w, f);
  return result;
}

}  // namespace vd
