// Key records, the three key lists and the key reader.
#include "ui/input/keys.h"

#include <cmath>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/window_state.h"

namespace vd {

namespace {

struct KeyState {
  xb::Value global = xb::Value::array();
  xb::Value full_copy;  // the whole global list while the reduced mode is on
  bool full = true;
  bool suspended = false;
  std::string edited;
};

KeyState& keys() {
  static KeyState s;
  return s;
}

const xb::Value& slot_of(const xb::Value& key, KeySlot s) {
  static const xb::Value nil;
  const xb::Value& k = key.deref();
  if (!k.is_array() || k.arr().size() < s) return nil;
  return k.arr()[s - 1];
}

xb::Value copy_key(const xb::Value& key) { return xb::Value::array(key.deref().arr()); }

xb::Value& list_of(xb::Value& list) {
  if (!list.is_array()) list = xb::Value::array();
  return list;
}

Window target(const Window& w) {
  if (w) return w;
  Window active = H_ACTWINDOW();
  if (!active) detail::misuse(detail::kNoActive);
  return active;
}

}  // namespace

// --- Key records and lists -----------------------------------------------------------

xb::Value H_NEWKEY(const xb::Value& code, const std::string& help, const xb::Value& action) {
  return xb::Value::array({code.deref(), xb::Value(help), action.deref()});
}

xb::Value H_NEWKEY(int code, const std::string& help, const xb::Value& action) {
  return H_NEWKEY(xb::Value::num(code), help, action);
}

std::optional<int> key_code(const xb::Value& key) {
  const xb::Value& c = slot_of(key, K_CODE);
  if (!c.is_number() || !std::isfinite(c.n())) return std::nullopt;
  return static_cast<int>(c.n());
}

std::string key_help(const xb::Value& key) {
  const xb::Value& h = slot_of(key, K_HELP);
  return h.is_string() ? h.str() : std::string();
}

xb::Value key_action(const xb::Value& key) { return slot_of(key, K_ACTION); }

bool find_key_in(const xb::Value& list, int code, xb::Value* found) {
  if (found) *found = H_NEWKEY(xb::Value());
  if (!list.deref().is_array()) return false;
  for (const xb::Value& k : list.deref().arr()) {
    if (key_code(k) != code) continue;
    if (found) *found = k.deref();
    return true;
  }
  return false;
}

xb::Value set_key_in(xb::Value& list, const xb::Value& key) {
  std::optional<int> code = key_code(key);
  if (!code) return H_NEWKEY(xb::Value());
  xb::Array& items = list_of(list).arr();
  const bool remove = key_action(key).is_nil();
  for (size_t i = 0; i < items.size(); ++i) {
    if (key_code(items[i]) != code) continue;
    xb::Value old = copy_key(items[i]);
    if (remove)
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    else
      items[i] = copy_key(key);
    return old;
  }
  if (!remove) items.push_back(copy_key(key));
  return H_NEWKEY(xb::Value());
}

xb::Value H_SETEXITKEY(const Window& w, const xb::Value& key) { return set_key_in(target(w).exit_keys(), key); }
xb::Value H_SETFUNCKEY(const Window& w, const xb::Value& key) { return set_key_in(target(w).func_keys(), key); }
xb::Value H_SETGLOBALKEY(const xb::Value& key) { return set_key_in(keys().global, key); }

bool H_ISEXITKEY(const Window& w, int code, xb::Value* found) {
  Window t = w ? w : H_ACTWINDOW();
  if (!t) {
    if (found) *found = H_NEWKEY(xb::Value());
    return false;
  }
  return find_key_in(t.exit_keys(), code, found);
}

bool H_ISFUNCKEY(const Window& w, int code, xb::Value* found) {
  Window t = w ? w : H_ACTWINDOW();
  if (!t) {
    if (found) *found = H_NEWKEY(xb::Value());
    return false;
  }
  return find_key_in(t.func_keys(), code, found);
}

bool H_ISGLOBALKEY(int code, xb::Value* found) { return find_key_in(keys().global, code, found); }

const xb::Value& global_keys() { return keys().global; }

bool H_SWICHGLOBALKEYS(bool on) {
  KeyState& s = keys();
  const bool previous = s.full;
  if (!on && s.full) {
    s.full_copy = xb::Value::array(list_of(s.global).arr());
    xb::Array reduced;
    for (const xb::Value& k : s.global.arr())
      if (key_code(k) == -8 || key_code(k) == -20) reduced.push_back(k);
    s.global = xb::Value::array(std::move(reduced));
  } else if (on && !s.full) {
    s.global = s.full_copy;
    s.full_copy = {};
  }
  s.full = on;
  return previous;
}

bool global_keys_full() { return keys().full; }

// --- Reading keys --------------------------------------------------------------------

namespace {

con::Wait to_wait(std::optional<double> wait) {
  if (!wait || !std::isfinite(*wait) || *wait < 0) return con::Wait::none();
  if (*wait == 0) return con::Wait::forever();
  return con::Wait::seconds(*wait);
}

void call_idle(const char* phase) {
  xb::Runtime& rt = xb::Runtime::current();
  if (xb::NativeFn fn = rt.registry().find("H_IDLE")) {
    xb::Value arg(phase);
    rt.call(fn, "H_IDLE", std::span<xb::Value>(&arg, 1));
  }
}

int read_event(con::Wait wait, unsigned mask) {
  for (;;) {
    int key = con::console().inkey(wait, mask);
    if (key != con::K_LBUTTONUP) return key;
  }
}

// Runs the key's action when the active window and the reader allow it;
// true when the key was served.
bool serve(int key) {
  Window w = H_ACTWINDOW();
  xb::Value entry;
  if (w && H_ISFUNCKEY(w, key, &entry) && !key_action(entry).is_nil()) {
    const xb::Value& stable = w.slot(W_STABLE);
    if (stable.is_logical() && !stable.logical())
      H_BEEPKEY();
    else
      run_key_action(entry);
    return true;
  }
  // A key the active window ends on is the window's own, not the hot key's.
  if (w && H_ISEXITKEY(w, key)) return false;
  if (H_ISGLOBALKEY(key, &entry) && !key_action(entry).is_nil()) {
    run_key_action(entry);
    return true;
  }
  return false;
}

}  // namespace

bool serve_key(int key) { return !keys().suspended && serve(key); }

int HB_INKEY(std::optional<double> wait) { return read_event(to_wait(wait), con::INKEY_ALL); }

int X_INKEY(std::optional<double> wait, const std::string& mode) {
  call_idle("<");
  int key = HB_INKEY(wait);
  if (key == con::K_LBUTTONDOWN && mode.find('*') == std::string::npos) {
    // A second press this soon makes a double click of the first.
    int next = read_event(con::Wait::millis(200), con::INKEY_ALL & ~con::INKEY_MOVE);
    if (next == con::K_LDBLCLK) key = next;
  }
  call_idle(">");
  return key;
}

int H_INKEY(std::optional<double> wait, const std::string& mode) {
  for (;;) {
    int key = X_INKEY(wait, mode);
    if (key == 0) return 0;
    if (Window w = H_ACTWINDOW()) w.set(W_LASTKEY, xb::Value::num(key));
    if (keys().suspended || !serve(key)) return key;
  }
}

bool H_WATCHKEY(const std::string& code) { return code != "?"; }

void H_KEYBOARD(const xb::Value& v) {
  con::Console& c = con::console();
  c.clear_typeahead();
  const xb::Value& keys = v.deref();
  if (keys.is_array()) {
    for (const xb::Value& item : keys.arr()) {
      const xb::Value& k = item.deref();
      if (k.is_string()) for (unsigned char b : k.str()) c.stuff(b);
      if (k.is_number() && std::isfinite(k.n())) c.stuff(static_cast<int>(k.n()));
    }
    return;
  }
  if (keys.is_string()) for (unsigned char b : keys.str()) c.stuff(b);
  if (keys.is_number() && std::isfinite(keys.n())) c.stuff(static_cast<int>(keys.n()));
}

xb::Value run_key_action(const xb::Value& key) {
  xb::Runtime& rt = xb::Runtime::current();
  return eval_action(key_action(key), {xb::Value(rt.procname(1)), xb::Value::num(rt.procline(1)),
                                       xb::Value(keys().edited)});
}

void set_edited_variable(std::string name) { keys().edited = std::move(name); }
const std::string& edited_variable() { return keys().edited; }
bool keys_suspended() { return keys().suspended; }
void suspend_keys(bool on) { keys().suspended = on; }

void reset_keys() {
  keys() = KeyState{};
  reset_mouse();
}

}  // namespace vd
