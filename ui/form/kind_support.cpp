#include "ui/form/kind_support.h"

#include <algorithm>

#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd::kind {

HelpTopic::HelpTopic(const Window& w, const char* topic, bool keep)
    : scope_(xb::Runtime::current()) {
  if (!keep && !w.has('K')) xb::Runtime::current().make_private("H_DOCOPEL", xb::Value(topic));
}

int next_key(const Window& w, std::optional<double> wait) {
  if (w.text(W_MOUSEMARK) == "A") {
    w.set(W_MOUSEMARK, xb::Value(""));
    const int key = w.num(W_LASTKEY);
    // A key another window handed over counts as typed here: a function
    // key of this window acts on the first press.
    if (key != 0 && (H_MEVENT(key) || !serve_key(key))) return key;
  }
  return H_INKEY(wait);
}

xb::Value exit_key(const Window& w, int code) {
  xb::Value found;
  if (!find_key_in(w.exit_keys(), code, &found)) return {};
  return found;
}

xb::Value run_exit_key(const Window& w, const xb::Value& key) {
  return eval_action(key_action(key), {w.value()});
}

void set_exit_key(const Window& w, int code, const std::string& help, const xb::Value& result) {
  set_key_in(w.exit_keys(), H_NEWKEY(code, help, constant_block(result)));
}

void set_exit_key_action(const Window& w, int code, const std::string& help,
                         const xb::Value& action) {
  set_key_in(w.exit_keys(), H_NEWKEY(code, help, action));
}

void set_func_key_action(const Window& w, int code, const std::string& help,
                         const xb::Value& action) {
  set_key_in(w.func_keys(), H_NEWKEY(code, help, action));
}

void mouse_keys_follow_enter(const Window& w) {
  xb::Value enter = exit_key(w, 13);
  if (enter.is_nil()) return;
  for (int code : {1002, 1006})
    if (exit_key(w, code).is_nil()) set_exit_key_action(w, code, "", key_action(enter));
}

bool over_other_group_window(const Window& w) {
  return H_INMULTIWINDOWL(w) && H_MMWIN({}, w) > 0;
}

std::string zone_under_mouse(const Window& w) {
  std::optional<ZoneHit> hit = H_MZONE(w);
  return hit ? hit->id : std::string();
}

int item_under_mouse(const Window& w) {
  std::optional<ZoneHit> hit = H_MZONE(w, "M");
  if (!hit) return 0;
  const xb::Value& t = hit->text.deref();
  return t.is_number() ? static_cast<int>(t.n()) : 0;
}

namespace {

bool bottom_or_close(const Window& w) {
  std::optional<ZoneHit> hit = H_MZONE(w);
  if (!hit) return false;
  if (hit->id == "X") return true;
  return hit->bottom == con::console().screen().max_row();
}

}  // namespace

void ButtonHover::moved(const Window& w) {
  bool now = bottom_or_close(w);
  if (now || over_) H_PMESSMZONE(w.mouse_zones());
  over_ = now;
}

void add_bottom_buttons(const Window& w, bool esc_only) {
  if (!H_MPRESENT()) return;
  xb::Array spec;
  if (!esc_only) {
    spec.push_back(array_of({"?", "Help"}));
    spec.push_back(array_of({"f", "Fx"}));
  }
  spec.push_back(array_of({"x", "Esc"}));
  w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), xb::Value::array(std::move(spec))));
}

xb::Value window_block(WindowFn fn, std::string text) {
  return native_block([fn](xb::Runtime&, std::span<xb::Value> a) {
    return fn(Window::from(a.empty() ? xb::Value() : a[0]));
  }, std::move(text));
}

void put(int row, int col, const std::string& text, int colour) {
  con::console().screen().put(row, col, text, palette_attr(colour));
}

std::string fit(const std::string& text, int width) {
  std::string s = text;
  s.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return s;
}

std::string with_kind(std::string type, char kind) {
  if (type.find(kind) == std::string::npos) type.insert(type.begin(), kind);
  return type;
}

std::string title_text(const xb::Value& title) {
  return title.deref().is_string() ? title.deref().str() : std::string();
}

std::vector<std::string> texts_of(const xb::Value& v) {
  std::vector<std::string> out;
  const xb::Value& d = v.deref();
  if (!d.is_array()) return out;
  for (const xb::Value& e : d.arr()) out.push_back(e.deref().is_string() ? e.deref().str() : "");
  return out;
}

xb::Value array_of(const std::vector<std::string>& texts) {
  xb::Array a;
  for (const std::string& t : texts) a.emplace_back(t);
  return xb::Value::array(std::move(a));
}

int num_at(const xb::Value& array, size_t i, int def) {
  const xb::Value& d = array.deref();
  if (!d.is_array() || i < 1 || i > d.arr().size()) return def;
  const xb::Value& e = d.arr()[i - 1].deref();
  if (!e.is_number() || !(e.n() > -1e6 && e.n() < 1e6)) return def;
  return static_cast<int>(e.n());
}

void set_at(const xb::Value& array, size_t i, xb::Value v) {
  const xb::Value& d = array.deref();
  if (!d.is_array() || i < 1) return;
  if (d.arr().size() < i) d.arr().resize(i);
  d.arr()[i - 1] = std::move(v);
}

}  // namespace vd::kind
