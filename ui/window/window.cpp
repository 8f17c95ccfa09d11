// The Window record: construction, slot access, the default frame, and the
// pieces of state the other window files share.
#include "ui/window/window.h"

#include <cstring>

#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/window_state.h"

namespace vd {

namespace detail {

// One function-local static, made on first use, holds the current window, the active flag, the
// device, insert mode and the device hooks that the window files share.
WindowSystem& windows() {
  static WindowSystem s;
  return s;
}

// Every life-cycle check that finds a wrong state reports through here with its own message.
void misuse(const char* message) { H_END(kEndSequence, message); }

std::string box_single() { return "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3"; }
std::string plain_junctions() { return "\xC2\xB4\xC1\xC3"; }
// When H_BOXSD() is true the title line gets its own junction set; otherwise the plain set is
// used.
std::string title_junctions() { return H_BOXSD() ? "\xD2\xB5\xD0\xC6" : plain_junctions(); }

void run_frame(const Window& w, const std::string& junctions) {
  // The frame action gets the window, the single box, the junctions the caller chose and the plain
  // junctions, in the order the window header lists.
  eval_action(w.slot(W_FRAME), {w.value(), xb::Value(box_single()), xb::Value(junctions),
                                xb::Value(plain_junctions())});
}

xb::Value run_action(const Window& w, WinSlot action) {
  return eval_action(w.slot(action), {w.value()});
}

con::Rect saved_rect(const Window& w) {
  con::Rect r = w.rect();
  // With option O the saved rectangle grows one row down and one column right, for the shadow.
  // Rows 5–10 and columns 20–40 become 5–11 and 20–41. This growth is skipped when the right edge
  // already reaches the last column.
  if (w.has('O') && r.right < con::console().screen().max_col()) {
    ++r.bottom;
    ++r.right;
  }
  return r;
}

bool has_title(const Window& w) {
  const xb::Value& t = w.slot(W_TITLE);
  return t.is_string() && !t.str().empty();
}

}  // namespace detail

using namespace detail;

// --- The handle ---------------------------------------------------------------------

Window Window::from(const xb::Value& v) {
  const xb::Value& d = v.deref();
  // A value that is not an array, or an array shorter than 36 slots, gives an empty handle. A
  // longer array is accepted, and the handle shares it rather than copying it.
  if (!d.is_array() || d.arr().size() < W_SLOTS) return {};
  return Window(d.array_ptr());
}

int Window::num(WinSlot s, int def) const {
  const xb::Value& v = slot(s);
  if (!v.is_number()) return def;
  double n = v.n();
  // Values outside the open range -1e6..1e6 fall back to def before the int cast. NaN also falls
  // back, because it fails both comparisons.
  if (!(n > -1e6 && n < 1e6)) return def;
  return static_cast<int>(n);
}

std::string Window::text(WinSlot s) const {
  const xb::Value& v = slot(s);
  return v.is_string() ? v.str() : std::string();
}

char Window::kind() const {
  // The first type character found in kKindLetters is the kind, and other option letters are
  // skipped, so "Os" gives 's'. The NUL test stops strchr from matching the string's terminator.
  for (char c : type())
    if (c && std::strchr(kKindLetters, c)) return c;
  return 0;
}

Window current_window() { return windows().current; }

// --- Construction -------------------------------------------------------------------

namespace {

// An empty coordinate is stored as NIL.
xb::Value coord(Coord c) { return c ? xb::Value::num(*c) : xb::Value(); }

// The box, the title line's junctions at both sides, and the close box.
xb::Value default_frame(xb::Runtime&, std::span<xb::Value> args) {
  Window w = Window::from(args.empty() ? xb::Value() : args[0]);
  if (!w) return {};
  // A missing or non-text box or junction argument falls back to the single box or the plain
  // junctions.
  std::string box = args.size() > 1 && args[1].deref().is_string() ? args[1].deref().str() : box_single();
  std::string j = args.size() > 2 && args[2].deref().is_string() ? args[2].deref().str() : plain_junctions();
  con::Console& c = con::console();
  con::Rect r = w.rect();
  c.screen().box(r, box, c.color());
  // The junctions go on the row under the title (top + 2) at the left and right edges. They take
  // j[3] and j[1], the left and right entries in the top, right, bottom, left order. Untitled
  // windows, screen backgrounds and junction texts shorter than four skip them.
  if (has_title(w) && w.kind() != 's' && j.size() >= 4) {
    c.screen().put_cell(r.top + 2, r.left, {static_cast<uint8_t>(j[3]), c.color()});
    c.screen().put_cell(r.top + 2, r.right, {static_cast<uint8_t>(j[1]), c.color()});
  }
  // When H_MEXIT(w) is true, the close box covers the three cells just left of the top-right
  // corner.
  if (H_MEXIT(w)) c.screen().put(r.top, r.right - 3, " X ", c.color());
  return {};
}

xb::Value default_palette(const std::string& type, const xb::Value& given) {
  // An explicit palette wins. Otherwise the first of the options H, W, E found, in that order,
  // picks a named palette, so "WE" gets "WARNING". With none of them the slot stays NIL until
  // creation resolves it.
  if (!given.is_nil()) return given;
  if (type.find('H') != std::string::npos) return xb::Value("HELP");
  if (type.find('W') != std::string::npos) return xb::Value("WARNING");
  if (type.find('E') != std::string::npos) return xb::Value("ERROR");
  return {};
}

xb::Value starting_exit_keys() {
  // Each new window starts with one exit key whose action returns .F., the result an abandoned
  // pop-up gives.
  return xb::Value::array({H_NEWKEY(27, "Esc        - Abandonare", constant_block(xb::Value(false)))});
}

xb::Value starting_func_keys() {
  return xb::Value::array(
      {H_NEWKEY(-10, "Shift F1   - Ajutor documentatie si taste", help_keys_action())});
}

}  // namespace

Window H_NEWWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                   const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                   const xb::Value& params, const xb::Value& run) {
  // A fresh record of 36 slots. Slots not set below (state, saved cursor and area, previous,
  // palette number, the create and other actions, end check) stay as Value::array made them until
  // the life-cycle steps fill them.
  Window w = Window::from(xb::Value::array(W_SLOTS));
  w.set(W_TYPE, xb::Value(type));
  // Each coordinate passes through window_coord, so 5000 is stored as 1000 and -5000 as -1000.
  w.set(W_TOP, coord(window_coord(top)));
  w.set(W_LEFT, coord(window_coord(left)));
  w.set(W_BOTTOM, coord(window_coord(bottom)));
  w.set(W_RIGHT, coord(window_coord(right)));
  w.set(W_TITLE, title);
  w.set(W_PALETTE, default_palette(type, palette));
  w.set(W_COLOUR, xb::Value::num(C_NORMAL));
  w.set(W_CURSOR, xb::Value::num(0));
  w.set(W_EXITKEYS, starting_exit_keys());
  w.set(W_FUNCKEYS, starting_func_keys());
  w.set(W_ITEMS, items);
  w.set(W_PARAMS, params);
  w.set(W_LIFESTATE, xb::Value::num(kWinNew));
  w.set(W_LASTKEY, xb::Value::num(0));
  // Each window starts framed by default_frame; putting NIL in this slot makes framed() false.
  w.set(W_FRAME, native_block(default_frame, "{|w, cBox, cJunct, cPlain| H_FRAME(...)}"));
  w.set(W_RUN, run);
  w.set(W_MOUSEZONES, xb::Value::array());
  w.set(W_MOUSEMARK, xb::Value(""));
  return w;
}

// --- Device and insert mode ---------------------------------------------------------------

void set_device_hooks(DeviceHooks hooks) { windows().hooks = hooks; }

std::string current_device() {
  const WindowSystem& s = windows();
  // Once the print engine's hooks are installed, they replace the stored device for both reading
  // and setting.
  return s.hooks.get ? s.hooks.get() : s.device;
}

void set_device(const std::string& device) {
  WindowSystem& s = windows();
  if (s.hooks.set)
    s.hooks.set(device);
  else
    s.device = device;
}

bool insert_mode() { return windows().insert; }
void set_insert_mode(bool on) { windows().insert = on; }

void reset_windows() {
  // Keeping the hooks across the reset means an installed print engine still answers for the
  // device; everything else returns to its defaults.
  DeviceHooks hooks = windows().hooks;
  windows() = WindowSystem{};
  windows().hooks = hooks;
}

}  // namespace vd
