// The program's calculator: made at its first use and kept, moved by the
// arrows, Home, End, PgUp and PgDn, and typing its accumulator back into
// the field it was called from.
#include "output/view/calculator.h"

#include <algorithm>
#include <cstdlib>

#include "output/view/calculator_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "platform/xbase/transform.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

namespace {

using namespace calc;
using xb::Value;

con::Screen& screen() { return con::console().screen(); }

// The highest top and left that keep the whole calculator on the screen.
int last_top() { return std::max(screen().max_row() - (kHeight - 1), 0); }
// Example for the left: with max_col 79, the last left is 80 - kWidth. A screen narrower than the
// calculator gives 0.
int last_left() { return std::max(screen().max_col() - (kWidth - 1), 0); }

// Where Enter types the accumulator, and how.
enum class Target { None, Field, Filter, Touch };
// target says where Enter types the number; picture, when not empty, shapes it.
struct Aim {
  Target target = Target::None;
  std::string picture;
  Value like;  // the target's value, whose shape a picture-less field keeps
};

// i is 1-based. An array too short, or a slot that is not text, gives "".
std::string text_slot(const Value& array, size_t i) {
  const Value& a = array.deref();
  if (!a.is_array() || a.arr().size() < i) return "";
  const Value& v = a.arr()[i - 1].deref();
  return v.is_string() ? v.str() : "";
}

std::string browse_picture(const Window& w) {
  const Value& params = w.slot(W_PARAMS).deref();
  const Value& columns = w.slot(W_ITEMS).deref();
  // The current column number in the browse's params is 1-based; the picture comes from that
  // column's FC_PICTURE slot.
  if (!params.is_array() || params.arr().size() < FP_COLUMN || !columns.is_array()) return "";
  const Value& n = params.arr()[FP_COLUMN - 1].deref();
  const size_t i = n.is_number() && n.n() >= 1 ? static_cast<size_t>(n.n()) : 0;
  return i >= 1 && i <= columns.arr().size() ? text_slot(columns.arr()[i - 1], FC_PICTURE) : "";
}

bool touch_editing(const Window& w) {
  const Value& s = w.slot(W_STATE).deref();
  if (!s.is_hash()) return false;
  // Editing counts as on only when the window state's PEDIT entry is a number above 0.
  const Value* edit = s.hash_ptr()->get(Value("PEDIT"));
  return edit && edit->deref().is_number() && edit->deref().n() > 0;
}

Aim aim() {
  const Window a = H_ACTWINDOW();
  if (!a) return {};
  // A 'T' window is a target only while its editing is on. For 'g' and 'f' windows, the caller's
  // value must be numeric, or nothing is typed back.
  if (a.kind() == 'T') return touch_editing(a) ? Aim{Target::Touch, "", {}} : Aim{};
  if (a.kind() != 'g' && a.kind() != 'f') return {};
  const Value value = typed_by_caller().deref();
  if (!value.is_number()) return {};
  if (a.kind() == 'g') return {Target::Field, text_slot(GETACTIVE(), G_PICTURE), value};
  const std::string picture = browse_picture(a);
  // A browse column without a picture gets no target.
  return picture.empty() ? Aim{} : Aim{Target::Filter, picture, value};
}

std::string formatted(double acc, const Aim& aim) {
  // Width and decimals come from the target's current value, so a field without a picture keeps
  // its shape. Without a number both are the defaults.
  const xb::Number shape = aim.like.is_number() ? aim.like.number() : xb::Number{};
  return xb::transform(Value::num(acc, shape.width, shape.dec), aim.picture, xb::Runtime::current().settings());
}

// A number too wide for the target's picture is not typed: the field
// would be cleared and refuse the asterisks that stand for it.
void type_back(const Aim& aim, const Figures& f) {
  const double acc = f.acc.value_or(0);
  std::string text;
  // A field gets the picture's text as it is, and a filter gets it left-trimmed. A 'T' window gets
  // the plain number, or "0" when the accumulator is empty.
  switch (aim.target) {
    case Target::Field: text = formatted(acc, aim); break;
    case Target::Filter: text = xb::text::ltrim(formatted(acc, aim)); break;
    case Target::Touch: text = f.acc ? plain_number(acc) : "0"; break;
    case Target::None: return;
  }
  if (text.find('*') != std::string::npos) return H_BEEPKEY(), void();
  // The keyboard receives K_CTRL_Y first, then the text.
  H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(text)}));
}

// Enter with a number typed and no operation pending takes that number:
// it becomes the accumulator, as it would before an operation, instead of
// the field getting the accumulator the number was meant to replace.
Figures with_typed_number(const Window& w) {
  Figures f = load(w);
  // Example: input "12.5" with no operation pending makes the accumulator 12.5, clears the input
  // and stores both. Text strtod cannot read gives 0.
  if (f.op.empty() && !f.input.empty()) {
    f.acc = std::strtod(f.input.c_str(), nullptr);
    f.input.clear();
    store(w, f);
  }
  return f;
}

void remove_keys(const Window& w, std::initializer_list<int> codes) {
  // Removes every entry with a listed code from both the exit and function key lists; a list that
  // is not an array is left alone.
  for (Value* list : {&w.exit_keys(), &w.func_keys()}) {
    if (!list->deref().is_array()) continue;
    xb::Array& keys = list->deref().arr();
    std::erase_if(keys, [&](const Value& k) {
      const std::optional<int> code = key_code(k);
      return code && std::find(codes.begin(), codes.end(), *code) != codes.end();
    });
  }
}

// A double click ends a run like Enter, when Enter ends it.
void double_click_follows_enter(const Window& w) {
  const Value enter = kind::exit_key(w, con::K_ENTER);
  // Only when Enter is an exit key and the double click has none yet. It then gets Enter's action,
  // so an existing double-click key is never replaced.
  if (!enter.is_nil() && kind::exit_key(w, con::K_LDBLCLK).is_nil())
    kind::set_exit_key_action(w, con::K_LDBLCLK, "", key_action(enter));
}

Value help_action(bool moving) {
  // The window arrives as the block's first argument; moving selects the help variant for a
  // calculator opened by H_CALCULATOR.
  return native_block([moving](xb::Runtime&, std::span<Value> a) {
    if (!a.empty()) show_help(Window::from(a[0]), moving);
    return Value();
  });
}

struct Program {
  Window w;
  bool running = false;
};
// One calculator for the whole program. running blocks a second H_CALCULATOR while one is open.
Program& program() {
  static Program p;
  return p;
}

Window program_calculator() {
  Program& p = program();
  if (p.w) return p.w;
  // Made once, at row 0 on the rightmost column that still shows it whole. Each moving key is an
  // exit key returning true, so the popup ends and H_CALCULATOR moves the window and opens it
  // again.
  p.w = H_NEWCALCULATOR("O", 0, last_left(), {}, {}, {}, Value("CALCULATOR"), {}, {});
  for (int code : {con::K_LEFT, con::K_RIGHT, con::K_UP, con::K_DOWN, con::K_HOME, con::K_END, con::K_PGUP,
                   con::K_PGDN})
    kind::set_exit_key(p.w, code, "", Value(true));
  return p.w;
}

// Keeps the window kHeight rows by kWidth columns wherever it goes.
void place(const Window& w, int top, int left) {
  w.set(W_TOP, Value::num(top));
  w.set(W_LEFT, Value::num(left));
  w.set(W_BOTTOM, Value::num(top + kHeight - 1));
  w.set(W_RIGHT, Value::num(left + kWidth - 1));
}

// The moving keys; false for any other key.
bool move(const Window& w, int key) {
  int top = w.num(W_TOP), left = w.num(W_LEFT);
  switch (key) {
    case con::K_UP: --top; break;
    case con::K_DOWN: ++top; break;
    case con::K_LEFT: --left; break;
    case con::K_RIGHT: ++left; break;
    // Home goes to the top left and End to the bottom right. PgUp and PgDn change only the row.
    case con::K_HOME: top = 0, left = 0; break;
    case con::K_END: top = last_top(), left = last_left(); break;
    case con::K_PGUP: top = 0; break;
    case con::K_PGDN: top = last_top(); break;
    default: return false;
  }
  // A move off the screen beeps and leaves the window where it was, but the key still counts as
  // handled.
  if (top < 0 || top > last_top() || left < 0 || left > last_left()) H_BEEPKEY();
  else place(w, top, left);
  return true;
}

// How the run ended: by Esc or the close box, by Enter (the key, a double
// click, the "=" button or the Enter button), or neither.
enum class Ending { Leave, Enter, Other };
Ending ending(const Window& w, const Value& result) {
  const int key = w.num(W_LASTKEY);
  const bool click = key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK;
  const std::string zone = click ? kind::zone_under_mouse(w) : "";
  // A click counts by the zone under the mouse: "X" or "x" closes the calculator, and "S" or the
  // Enter button acts as Enter.
  if (key == con::K_ESC || zone == "X" || zone == "x") return Ending::Leave;
  const bool enter = key == con::K_ENTER || key == con::K_LDBLCLK || zone == "S" ||
                     (zone == "K" && button_under_mouse(w) == con::K_ENTER);
  // Enter ends the run only when the popup returned true. A false result, as from Esc's exit key,
  // leaves. Anything else, such as a moving key, is Other.
  if (enter && result.deref().is_logical() && result.deref().logical()) return Ending::Enter;
  return result.deref().is_logical() && !result.deref().logical() ? Ending::Leave : Ending::Other;
}

class Running {
 public:
  // The flag is cleared by the destructor, so it is reset however H_CALCULATOR returns.
  Running() { program().running = true; }
  ~Running() { program().running = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

}  // namespace

Window H_NEWCALCULATOR(const std::string& type, Coord top, Coord left, Coord, Coord, const Value& title,
                       const Value& palette, const Value& items, const Value& params) {
  // Defaults centre the window, and both coordinates are clamped so it stays whole on screen. The
  // bottom and right arguments are ignored; the size is always kHeight by kWidth.
  const int t = std::clamp(top.value_or((screen().max_row() - 16) / 2), 0, last_top());
  const int l = std::clamp(left.value_or((screen().max_col() - (kWidth - 1)) / 2), 0, last_left());
  Value p = params.deref().is_array() ? params.deref() : Value::array();
  const Value defaults[] = {Value(), Value(""), Value(""), Value::num(0)};
  // Fills only missing params slots up to four, with NIL, "", "" and 0 in that order; given slots
  // stay.
  for (size_t i = p.arr().size(); i < 4; ++i) p.arr().push_back(defaults[i]);
  Window w = H_NEWWINDOW(kind::with_kind(type, 'c'), t, l, t + kHeight - 1, l + kWidth - 1, title, palette, items, p,
                         kind::window_block(run_calculator, "{|w| H_RUNCALCULATOR(w)}"));
  w.set(W_STATE, Value::array({Value(false)}));
  w.set(W_CURSOR, Value::num(1));
  w.set(W_BOTTOMROW, Value("Shift F1-ajutor, Esc-revenire"));
  // The key lists start empty, then get only Shift F1 and Esc, plus the double click when Enter is
  // an exit key.
  w.set(W_EXITKEYS, Value::array());
  w.set(W_FUNCKEYS, Value::array());
  kind::set_func_key_action(w, con::K_SH_F1, "Shift F1   - Ajutor documentatie si taste", help_action(false));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  double_click_follows_enter(w);
  return w;
}

Value H_CALCULATOR(const Value& value) {
  // A call while the calculator is open beeps and returns NIL.
  if (program().running) return H_BEEPKEY(), Value();
  Running running;
  const Aim target = aim();
  const Window w = program_calculator();
  if (value.deref().is_number()) {
    Figures f = load(w);
    // A number passed in becomes the accumulator, clears the other two text fields and keeps only
    // the memory.
    f = Figures{value.deref().n(), "", "", f.memory};
    store(w, f);
  }
  // The first state slot tells the window whether Enter will type the number back.
  w.set(W_STATE, Value::array({Value(target.target != Target::None)}));
  if (target.target != Target::None) {
    kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu numarul din acumulator", Value(true));
    double_click_follows_enter(w);
  }
  kind::set_func_key_action(w, con::K_SH_F1, "Shift F1   - Ajutor documentatie si taste", help_action(true));
  // The popup opens again after each moving key. Any other key that is not Enter or leaving beeps
  // first.
  for (;;) {
    const Value result = H_POPUPWINDOW(w);
    const Ending how = ending(w, result);
    if (how == Ending::Enter) type_back(target, with_typed_number(w));
    if (how != Ending::Other) break;
    if (!move(w, w.num(W_LASTKEY))) H_BEEPKEY();
  }
  // Removes the keys this call added, so the kept window starts the next call without them.
  remove_keys(w, {con::K_SH_F1, con::K_ENTER, con::K_LDBLCLK});
  w.set(W_STATE, Value::array({Value(false)}));
  const Figures f = load(w);
  // NIL when the accumulator is empty.
  return f.acc ? Value::num(*f.acc, 6) : Value();
}

// Drops the kept window and the running flag; the next call builds a new calculator.
void reset_calculator() { program() = {}; }

}  // namespace vd
