// The touch window: construction, painting and the run loop that hands
// clicks and keys to its objects.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/input/touch_object.h"

namespace vd {

using xb::Value;
using touch::TouchObject;

namespace {

// --- State ----------------------------------------------------------------------------

Value state_get(const Window& w, const char* name) {
  // Returns a copy of the named entry of the window's W_STATE hash, or nil when the slot is not a
  // hash or the name is absent.
  const Value& s = w.slot(W_STATE).deref();
  if (!s.is_hash()) return {};
  const Value* v = s.hash_ptr()->get(Value(name));
  return v ? *v : Value();
}

// Creates the hash on first use, so a name can be set before construction installs W_STATE. An
// existing entry of the same name is overwritten.
void state_set(const Window& w, const char* name, Value v) {
  if (!w.slot(W_STATE).deref().is_hash()) w.set(W_STATE, Value::hash());
  w.slot(W_STATE).deref().hash_ptr()->set(Value(name), std::move(v));
}

// Keeps only the items touch::object_of recognises, dereferenced. The 1-based positions in this
// vector are what PEDIT and PGRID store, so changing the filter shifts those numbers.
std::vector<Value> objects_of(const Window& w) {
  const Value& items = w.slot(W_ITEMS).deref();
  std::vector<Value> out;
  if (!items.is_array()) return out;
  for (const Value& v : items.arr())
    if (touch::object_of(v)) out.push_back(v.deref());
  return out;
}

// The object at position "PEDIT" / "PGRID", or nullptr.
TouchObject* object_at(const Window& w, const char* entry) {
  // n is 1-based. The 0 that find_first stores when there is no such object, and any number past
  // the end, give nullptr. Example: PEDIT 2 with three objects returns objs[1].
  const int n = static_cast<int>(touch::number_of(state_get(w, entry)));
  const std::vector<Value> objs = objects_of(w);
  if (n < 1 || n > static_cast<int>(objs.size())) return nullptr;
  return touch::object_of(objs[static_cast<size_t>(n - 1)]);
}

// CALC holds option 2 of H_NEWTOUCHW. A block or a true logical offers the calculator; the false
// that logical_or_block falls back to does not.
bool calc_offered(const Window& w) {
  const Value c = state_get(w, "CALC");
  return c.is_block() || touch::is_true(c);
}

// --- Painting -------------------------------------------------------------------------

void paint_objects(const Window& w, const std::string& pressed = "") {
  // Only the object whose COMP text equals pressed is painted with C_SELECTED. An empty pressed
  // highlights none, even an object whose COMP is empty.
  for (const Value& v : objects_of(w)) {
    TouchObject& o = *touch::object_of(v);
    const bool down = !pressed.empty() && touch::text_of(o.f("COMP")) == pressed;
    touch::paint(o, down ? std::optional<int>(C_SELECTED) : std::nullopt);
  }
  // The bottom-button zones are repainted only when a mouse is present and the window has bottom
  // buttons.
  if (H_MPRESENT() && has_bottom_buttons(w)) H_PMESSMZONE(w.mouse_zones());
}

// Records the first Edit and the first Grid as 1-based positions, with 0 for none. Example:
// Button, Edit, Grid, Edit gives PEDIT 2 and PGRID 3.
void find_first(const Window& w) {
  int n = 0, edit = 0, grid = 0;
  for (const Value& v : objects_of(w)) {
    ++n;
    const touch::Type t = touch::object_of(v)->type;
    if (t == touch::Type::Edit && !edit) edit = n;
    if (t == touch::Type::Grid && !grid) grid = n;
  }
  state_set(w, "PEDIT", Value::num(edit));
  state_set(w, "PGRID", Value::num(grid));
}

void add_zones(const Window& w) {
  // The zone list starts empty on each draw, so drawing again does not pile up zones.
  w.set(W_MOUSEZONES, Value::array());
  if (H_MPRESENT()) {
    // These letters are the ones side_button and touch_handle test: "?", "f", "c" (only when
    // calc_offered) and "x".
    xb::Array spec{kind::array_of({"?", "Help"}), kind::array_of({"f", "Fx"})};
    if (calc_offered(w)) spec.push_back(kind::array_of({"c", "Calc"}));
    spec.push_back(kind::array_of({"x", "Esc"}));
    w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), Value::array(std::move(spec))));
  }
  // Added whether or not a mouse is present; touch_handle treats its zone "X" like "x".
  add_close_zone(w);
  for (const Value& v : objects_of(w)) {
    TouchObject& o = *touch::object_of(v);
    const con::Rect r = o.box();
    // Each object gets a "B" zone over its box, carrying its COMP. A click is resolved back
    // through HT_GETOBJBYNAME, so when two objects share a COMP, clicks on either reach the first
    // one.
    w.mouse_zones().arr().push_back(new_zone("B", r.top, r.left, r.bottom, r.right, o.f("COMP")));
  }
}

// Rebuilds the zones before painting, since paint_objects hands w.mouse_zones() to H_PMESSMZONE.
Value draw_touch(const Window& w) {
  for (const Value& v : objects_of(w)) touch::attach(*touch::object_of(v), w);
  add_zones(w);
  find_first(w);
  paint_objects(w);
  return {};
}

// --- Help pages ---------------------------------------------------------------------

Window help_page(const std::string& title, const std::vector<std::string>& lines) {
  Window p = H_NEWMESSAGE("O", std::nullopt, std::nullopt, Value(title), Value("HELP"), lines);
  // Key -10 is the key set_func_key_action binds to help in H_NEWTOUCHW.
  set_key_in(p.func_keys(), H_NEWKEY(-10));
  return p;
}

// The edit block comes first, then the grid block, then one trailing empty line in every case.
std::vector<std::string> editing_lines(bool edit, bool grid) {
  std::vector<std::string> l;
  if (edit)
    l = {"", "NAVIGARE SI EDITARE CAMP", "    \x1B , \x1A     - Un caracter la stinga/dreapta",
         "    BackSpace - Sterge car.din fata cursorului", "    Ctrl T    - Sterge cuvintul urmator din camp",
         "    Ctrl Y    - Sterge continutul campului", "    Ins       - Inserare:\xDC / Suprascrire:_"};
  if (grid)
    for (const char* s : {"", "NAVIGARE SI EDITARE IN LISTA", "    \x18 , \x19      - linie  sus, jos",
                          "    Home, End  - Salt la inceput, sfarsit", "    PgUp, PgDn - pagina sus, jos",
                          "    Del        - Sterge randul curent"})
      l.push_back(s);
  l.push_back("");
  return l;
}

// Kept at file scope and handed to H_PMESSAGES on every help call of every touch window.
int touch_help_position = 1;

// The pages are: exit keys, one line per object with a non-empty CHEIE_EXPLICATIE (a fixed title
// when there are none), editing keys only when there is an edit or a grid, then function keys.
void show_help(const Window& w) {
  std::vector<std::string> keys;
  for (const Value& v : objects_of(w)) {
    const std::string h = touch::text_of(touch::object_of(v)->f("CHEIE_EXPLICATIE"));
    if (!h.empty()) keys.push_back(h);
  }
  if (keys.empty()) keys.push_back("Fereastra tactila");
  std::vector<Window> pages{H_HLPEXITKEYS(w), help_page("Taste de operare ale ferestrei tactile", keys)};
  const bool edit = object_at(w, "PEDIT"), grid = object_at(w, "PGRID");
  if (edit || grid) pages.push_back(help_page("Taste de editare si navigare ale ferestrei tactile",
                                              editing_lines(edit, grid)));
  pages.push_back(H_HLPFUNCKEYS(w));
  H_PMESSAGES(pages, touch_help_position);
}

// Bound to Shift F1. It acts on the active window and does nothing when there is none.
Value help_action(xb::Runtime&, std::span<Value>) {
  if (Window w = H_ACTWINDOW()) show_help(w);
  return {};
}

}  // namespace

// --- Lookup ---------------------------------------------------------------------------

Value HT_GETOBJBYNAME(const std::string& name, int key, const Window& win) {
  // A null win falls back to the active window, and with neither the result is nil.
  const Window w = win ? win : H_ACTWINDOW();
  if (!w) return {};
  const std::string wanted = touch::trim(name);
  for (const Value& v : objects_of(w)) {
    TouchObject& o = *touch::object_of(v);
    // An empty name matches on the CHEIE number, and key 0 never matches, so ("", 0, w) is always
    // nil. A non-empty name matches the trimmed COMP. The first match in object order wins.
    if (wanted.empty() ? o.num("CHEIE") == key && key != 0 : touch::trim(touch::text_of(o.f("COMP"))) == wanted)
      return v;
  }
  return {};
}

// --- The run loop ---------------------------------------------------------------------

namespace {

// Reduced global keys for the length of the run unless "FUNCKEYS" is true.
class GlobalKeysScope {
 public:
  // With full set nothing is switched. Otherwise global keys are turned off, and the earlier state
  // is put back in the destructor on every way out of run_touch.
  explicit GlobalKeysScope(bool full) : restore_(!full) {
    if (restore_) previous_ = H_SWICHGLOBALKEYS(false);
  }
  ~GlobalKeysScope() {
    if (restore_) H_SWICHGLOBALKEYS(previous_);
  }
  GlobalKeysScope(const GlobalKeysScope&) = delete;
  GlobalKeysScope& operator=(const GlobalKeysScope&) = delete;

 private:
  bool restore_;
  bool previous_ = true;
};

bool is_click(int key) { return key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK; }

// The click that made w current, unless it is an exit key other than a
// left press; 0 when there is none.
int replayed_click(const Window& w) {
  // "A" marks that a click made this window current. The mark is cleared so that click is replayed
  // only once.
  if (w.text(W_MOUSEMARK) != "A") return 0;
  w.set(W_MOUSEMARK, Value(""));
  const int key = w.num(W_LASTKEY);
  // A left press is always replayed. Any other key is replayed only when it is not one of the
  // window's exit keys.
  if (key != con::K_LBUTTONDOWN && !kind::exit_key(w, key).is_nil()) return 0;
  return key;
}

// Touch screens have no double click to wait for ("*"): a second touch is
// a key of its own.  A short wait first, so that a pressed button shows up
// before it is painted back.
int touch_key(const Window& w) {
  if (const int replay = replayed_click(w)) return replay;
  // When nothing arrives in the short wait, objects are repainted to clear a pressed highlight and
  // the edit cursor is placed again before the second read.
  const int key = H_INKEY(0.2, "*");
  if (key != 0) return key;
  paint_objects(w);
  if (TouchObject* e = object_at(w, "PEDIT")) touch::init_cursor(*e);
  return H_INKEY(0.0, "*");
}

// The window's own calculator action, else the program's calculator
// (found by name: it lives in a layer above this one).
void run_calc(const Window& w) {
  // A CALC block takes precedence over the registered H_CALCULATOR, and a beep is the fallback
  // when neither exists.
  const Value c = state_get(w, "CALC");
  xb::Runtime& rt = xb::Runtime::current();
  if (c.is_block()) eval_action(c, {w.value()});
  else if (rt.registry().find("H_CALCULATOR")) rt.call("H_CALCULATOR", std::span<Value>());
  else H_BEEPKEY();
}

// A click on a bottom-row button other than Esc; true when handled.
bool side_button(const Window& w, const std::string& zone) {
  // Any other zone, including "c" when no calculator is offered, returns false, so the click goes
  // on to the object lookup.
  if (zone == "f") H_FX(w);
  else if (zone == "?") show_help(w);
  else if (zone == "c" && calc_offered(w)) run_calc(w);
  else return false;
  return true;
}

// LASTCOMP is set before the action runs, so ACCESARE and ACTIUNE can read which object was used.
void use_object(const Window& w, const Value& obj, int key) {
  TouchObject& o = *touch::object_of(obj);
  state_set(w, "LASTCOMP", o.f("COMP"));
  if (o.type == touch::Type::Button) {
    // ACTIUNE runs only when it is a block and ACCESARE evaluates true.
    if (o.f("ACTIUNE").deref().is_block() && touch::is_true(touch::run_expression(o, "ACCESARE")))
      touch::run_expression(o, "ACTIUNE");
  } else if (o.type == touch::Type::Edit || o.type == touch::Type::Grid) {
    touch::sendkey(o, EditInput{EditInput::Key, key});  // never a command: see touch.h
  }
}

// The object a key or click is meant for, or NIL.
Value target_of(const Window& w, int key, bool& aimed) {
  // A click inside a "B" zone is aimed even when no object has that COMP; touch_handle then beeps.
  // A click elsewhere and other mouse events are not aimed. A key is aimed only when some object's
  // CHEIE equals it.
  aimed = false;
  if (is_click(key)) {
    std::optional<ZoneHit> hit = H_MZONE(w, "B");
    if (!hit) return {};
    aimed = true;
    return HT_GETOBJBYNAME(touch::text_of(hit->text), 0, w);
  }
  if (H_MEVENT(key)) return {};
  Value obj = HT_GETOBJBYNAME("", key, w);
  aimed = !obj.is_nil();
  return obj;
}

bool edit_key(int key) {
  switch (key) {
    case con::K_LEFT: case con::K_RIGHT: case con::K_CTRL_LETTER + 20: case con::K_CTRL_Y:
    case con::K_DEL: case con::K_BS: case con::K_INS: return true;
    // Besides the listed editing keys, codes 32 to 127 count as typed characters.
    default: return key >= 32 && key <= 127;
  }
}

// Returns the key to send to the grid, or 0 when the key is not for the grid. The mouse wheel
// becomes line moves: backward is K_DOWN and forward is K_UP.
int grid_key(int key) {
  switch (key) {
    case con::K_HOME: case con::K_END: case con::K_UP: case con::K_DOWN: case con::K_PGDN:
    case con::K_PGUP: return key;
    case con::K_MWBACKWARD: return con::K_DOWN;
    case con::K_MWFORWARD: return con::K_UP;
    default: return 0;
  }
}

bool exit_applies(const Window& w, int key) {
  // A keyboard exit key always applies. An exit key raised by a mouse event applies only over this
  // window or over a window of another group.
  return !H_MEVENT(key) || H_MOVERW(w) || kind::over_other_group_window(w);
}

// Keys that no object claimed; true when the run ends (result set).
bool other_key(const Window& w, int key, Value& result) {
  // The order matters. With an edit, Enter confirms the edit instead of acting as an exit key. Esc
  // ends with false before the exit-key table is read. Edit keys go before grid keys, so with both
  // present K_DEL goes to the edit. Mouse moves and button releases are the only unclaimed keys
  // that do not beep.
  TouchObject* edit = object_at(w, "PEDIT");
  TouchObject* grid = object_at(w, "PGRID");
  if (key == con::K_ENTER && edit) return touch::sendkey(*edit, EditInput{EditInput::Confirm, 0}), false;
  if (key == con::K_ESC) return result = Value(false), true;
  const Value exit = kind::exit_key(w, key);
  if (!exit.is_nil() && exit_applies(w, key)) return result = kind::run_exit_key(w, exit), true;
  if (edit && edit_key(key)) return touch::sendkey(*edit, EditInput{EditInput::Key, key}), false;
  if (grid && grid_key(key)) return touch::sendkey(*grid, EditInput{EditInput::Key, grid_key(key)}), false;
  if (key != con::K_MOUSEMOVE && key != con::K_LBUTTONUP) H_BEEPKEY();
  return false;
}

// One key of the run; true when the run ends (result set).
bool touch_handle(const Window& w, int key, Value& result) {
  // A click first paints the pressed "B" zone, then closes on "X"/"x" with false, then tries the
  // bottom buttons. Only then is it routed to an object.
  if (is_click(key)) {
    std::optional<ZoneHit> hit = H_MZONE(w, "B");
    paint_objects(w, hit ? touch::text_of(hit->text) : "");
    const std::string zone = kind::zone_under_mouse(w);
    if (zone == "X" || zone == "x") return result = Value(false), true;
    if (side_button(w, zone)) return false;
  }
  bool aimed = false;
  const Value obj = target_of(w, key, aimed);
  if (aimed) {
    if (obj.is_nil()) H_BEEPKEY();
    else use_object(w, obj, key);
    return false;
  }
  return other_key(w, key, result);
}

Value run_touch(const Window& w) {
  // In batch mode the run returns false without reading a key.
  if (batch_mode()) return Value(false);
  kind::HelpTopic topic(w, "wtouch");
  GlobalKeysScope keys(touch::is_true(state_get(w, "FUNCKEYS")));
  if (TouchObject* e = object_at(w, "PEDIT")) touch::init_cursor(*e);
  else con::console().screen().set_cursor_shape(con::CursorShape::Hidden);
  for (;;) {
    const int key = touch_key(w);
    // LASTCOMP is cleared before each key, so it names only the object the current key reached.
    state_set(w, "LASTCOMP", Value(""));
    Value result;
    if (touch_handle(w, key, result)) return result;
  }
}

// i is 1-based. A non-array, an array shorter than i, or an element that is neither a block nor a
// logical gives false. Example: options {.T.} with i 2 gives false.
Value logical_or_block(const Value& options, size_t i) {
  const Value& o = options.deref();
  if (!o.is_array() || o.arr().size() < i) return Value(false);
  const Value& v = o.arr()[i - 1].deref();
  return v.is_block() || v.is_logical() ? v : Value(false);
}

}  // namespace

// Each object points back at its window and the window holds its objects:
// destroying the window drops the back links, so both can be freed.
Value detach_objects(const Window& w) {
  // Clearing PWIN on each object breaks the object-to-window link described above.
  for (const Value& v : objects_of(w))
    if (touch::TouchObject* o = touch::object_of(v)) o->f("PWIN") = Value();
  return Value();
}

Window H_NEWTOUCHW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                   const Value& title, const Value& palette, const Value& objects, const Value& options) {
  const con::Screen& s = con::console().screen();
  const Value items = objects.deref().is_array() ? objects.deref() : Value::array();
  // Missing coordinates default to row 1, column 1, the row above the last, and the last column.
  // Non-array objects or options become empty arrays.
  Window w = H_NEWWINDOW(kind::with_kind(type, 'T'), top.value_or(1), left.value_or(1),
                         bottom.value_or(s.max_row() - 1), right.value_or(s.max_col()), title, palette,
                         items, options.deref().is_array() ? options.deref() : Value::array(),
                         kind::window_block(run_touch, "{|w| HT_RUNTOUCHW(w)}"));
  // A true option 1 removes the window's frame.
  if (touch::is_true(logical_or_block(options, 1))) w.set(W_FRAME, {});
  // Any W_STATE H_NEWWINDOW may have left is replaced. PEDIT and PGRID start at 0 until find_first
  // below sets them.
  w.set(W_STATE, Value::hash());
  for (const char* e : {"PEDIT", "PGRID"}) state_set(w, e, Value::num(0));
  state_set(w, "LASTCOMP", Value(""));
  state_set(w, "CALC", logical_or_block(options, 2));
  state_set(w, "FUNCKEYS", logical_or_block(options, 3));
  // Objects are attached here and again by draw_touch each time the window is created.
  for (const Value& v : objects_of(w)) touch::attach(*touch::object_of(v), w);
  kind::set_func_key_action(w, -10, "Shift F1   - Ajutor documentatie si taste",
                            native_block(help_action, "{|| HT_HELP()}"));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  w.set(W_CURSOR, Value::num(1));
  // draw_touch runs on W_CREATE2, and detach_objects on W_DESTROY.
  w.set(W_CREATE2, kind::window_block(draw_touch));
  w.set(W_DESTROY, kind::window_block(detach_objects));
  find_first(w);
  return w;
}

}  // namespace vd
