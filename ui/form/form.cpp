#include "ui/form/form.h"

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "platform/xbase/transform.h"
#include <algorithm>

#include "framework/session/hend.h"
#include "ui/form/block.h"
#include "ui/form/esc_words.h"
#include "ui/form/form_internal.h"
#include "ui/form/getedit.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"

namespace vd::form {

ReadState& state() {
  static ReadState s;
  return s;
}

namespace {
bool g_read_exit = false;
std::string g_next_esc_words;
xb::Array& arr(const xb::Value& v) { return v.arr(); }
bool truthy(const xb::Value& v) { return !v.is_logical() || v.logical(); }
}  // namespace

bool read_exit() { return g_read_exit; }
xb::Value& format_action() {
  static xb::Value action;
  return action;
}
void set_read_exit(bool on) { g_read_exit = on; }

StateGuard::StateGuard(const Window& w) : saved_(std::move(state())) {
  state() = ReadState{};
  state().w = w;
  if (!g_next_esc_words.empty()) state().esc_words = std::move(g_next_esc_words);
  g_next_esc_words.clear();
}

void set_next_esc_words(std::string words) { g_next_esc_words = std::move(words); }
StateGuard::~StateGuard() { state() = std::move(saved_); }

xb::Value& cargo(const xb::Value& f) { return arr(f)[G_CARGO - 1]; }
const xb::Value& field_slot(const xb::Value& f, GetSlot s) { return arr(f)[s - 1]; }
int status(const xb::Value& f) { return kind::num_at(cargo(f), GC_STATUS, kNotValidated); }

bool blind(const xb::Value& f) {
  const xb::Value& b = arr(cargo(f))[GC_BLIND - 1];
  return b.is_logical() && b.logical();
}

namespace {
int status_colour(const xb::Value& f) {
  if (blind(f)) return C_BLIND;
  switch (status(f)) {
    case kLocked: return C_LOCKED;
    case kValidated: return C_UNSELECT;
    default: return C_SELECTED;
  }
}
}  // namespace

std::string field_picture(const xb::Value& f) {
  const xb::Value& p = arr(f)[G_PICTURE - 1];
  return p.is_string() ? p.str() : "";
}
std::string field_name(const xb::Value& f) {
  const xb::Value& p = arr(f)[G_NAME - 1];
  return p.is_string() ? p.str() : "";
}

int screen_row(const Window& w, const xb::Value& item) { return w.num(W_ORIGINROW) + kind::num_at(item, 1); }
int screen_col(const Window& w, const xb::Value& item) { return w.num(W_ORIGINCOL) + kind::num_at(item, 2); }

void show_field(const Window& w, const xb::Value& f) {
  GetEditor ed(field_value(f), field_picture(f), xb::Runtime::current().settings());
  ed.draw(screen_row(w, f), screen_col(w, f), palette_attr(status_colour(f)), blind(f));
}

void show_say(const Window& w, const xb::Value& s) {
  xb::Value v = eval_action(arr(s)[2]);
  const xb::Value& pic = arr(s)[3];
  std::string text;
  try {
    text = pic.is_string() ? xb::transform(v, pic.str(), xb::Runtime::current().settings())
                           : xb::display(v, xb::Runtime::current().settings());
  } catch (...) {
    text = "?";
  }
  kind::put(screen_row(w, s), screen_col(w, s), text, C_NORMAL);
}

namespace {
void take_init(const xb::Value& f) {
  const xb::Value& init = arr(cargo(f))[GC_INIT - 1];
  if (!init.is_nil()) set_field_value(f, eval_action(init));
}

bool refresh_one(const Window& w, const xb::Value& owner, const xb::Value& dep, bool& ok) {
  if (is_say(dep)) {
    show_say(w, dep);
    return true;
  }
  if (!is_field(dep)) return true;
  take_init(dep);
  xb::Value saved = state().active;
  state().active = dep;
  const xb::Value& post = field_slot(dep, G_POSTBLOCK);
  bool good = post.is_nil() || truthy(eval_action(post, {field_value(dep), xb::Value(true)}));
  state().active = saved;
  if (status(dep) != kLocked) kind::set_at(cargo(dep), GC_STATUS, xb::Value::num(good ? kValidated : kInvalid));
  show_field(w, dep);
  if (!good && ok) {
    ok = false;
    kind::set_at(cargo(owner), GC_ERROR, arr(cargo(dep))[GC_ERROR - 1]);
  }
  return refresh_dependents(w, dep);
}
}  // namespace

bool refresh_dependents(const Window& w, const xb::Value& f) {
  auto& seen = state().refreshed;
  const xb::Array* me = &arr(f);
  if (std::find(seen.begin(), seen.end(), me) != seen.end()) return true;
  seen.push_back(me);
  bool ok = true;
  const xb::Value& deps = arr(cargo(f))[GC_DEPENDENTS - 1];
  if (deps.is_array())
    for (const xb::Value& action : arr(deps)) {
      xb::Value dep = eval_action(action);
      if (!refresh_one(w, f, dep, ok)) ok = false;
    }
  seen.pop_back();
  if (seen.empty()) seen.clear();
  return ok;
}

namespace {
bool any_editable(const xb::Value& items) {
  for (const xb::Value& it : items.arr())
    if (is_field(it) && status(it) != kLocked) return true;
  return false;
}

// Before the frame: a form with nothing to edit gets no close box and no Esc button.
xb::Value prepare_form(const Window& w) {
  const xb::Value& items = w.slot(W_ITEMS);
  if (items.is_array() && !any_editable(items) && !w.has('X') && !w.has('x'))
    w.set(W_TYPE, xb::Value(w.type() + "x"));
  return xb::Value(true);
}

xb::Value draw_form(const Window& w) {
  add_form_buttons(w);
  const xb::Value& items = w.slot(W_ITEMS);
  if (!items.is_array()) return xb::Value(true);
  for (const xb::Value& it : items.arr()) {
    if (is_say(it)) show_say(w, it);
    else if (is_field(it)) take_init(it), show_field(w, it);
  }
  return xb::Value(true);
}

xb::Value read_action(const Window& w) { return H_READ(w); }

}  // namespace
}  // namespace vd::form

namespace vd {
using namespace form;

// --- Fields ------------------------------------------------------------------

xb::Value GETNEW(int row, int col, const xb::Value& block, const std::string& name,
                 const std::string& picture, const xb::Value& pre, const xb::Value& post,
                 const std::string& message, const xb::Value& f1) {
  xb::Value c = xb::Value::array({xb::Value(message), f1, xb::Value(), xb::Value::num(kNotValidated),
                                  xb::Value(false), xb::Value::array(), xb::Value(), xb::Value()});
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), xb::Value(name),
                           xb::Value(picture), block, pre, post, xb::Value(), c});
}

bool is_field(const xb::Value& item) {
  return item.is_array() && arr(item).size() >= G_SLOTS && arr(item)[G_CARGO - 1].is_array() &&
         arr(arr(item)[G_CARGO - 1]).size() >= GC_RESERVED;
}
bool is_say(const xb::Value& item) { return item.is_array() && arr(item).size() == 4; }

// No field (no GET active): no value, and nothing to store into.
xb::Value field_value(const xb::Value& f) { return is_field(f) ? eval_action(arr(f)[G_BLOCK - 1]) : xb::Value(); }
void set_field_value(const xb::Value& f, const xb::Value& v) {
  if (is_field(f)) eval_action(arr(f)[G_BLOCK - 1], {v});
}

// --- Status and module state -------------------------------------------------

int H_SETGETSTATUS(const xb::Value& field, std::optional<int> wanted, bool no_display, bool force) {
  xb::Value f = field.is_nil() ? state().active : field;
  if (!is_field(f)) return 0;
  int old = status(f);
  if (wanted && (*wanted != old || force)) {
    kind::set_at(cargo(f), GC_STATUS, xb::Value::num(*wanted));
    if (!no_display && state().w) show_field(state().w, f);
  }
  return old;
}

xb::Value GETACTIVE(const xb::Value& field) {
  xb::Value old = state().active;
  if (is_field(field)) state().active = field;
  return old;
}

xb::Value H_SETNEXTGET(const xb::Value& field) {
  Window w = H_ACTWINDOW();
  if (!w) H_END(2, "Nu exista fereastra activa !");
  const xb::Value& items = state().w ? state().w.slot(W_ITEMS) : xb::Value();
  if (!is_field(field) || !items.is_array()) return xb::Value();
  const auto& list = items.arr();
  int old = kind::num_at(state().w.slot(W_STATE), 1);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_array() && &list[i].arr() == &field.arr()) {
      state().forced = static_cast<int>(i + 1);
      kind::set_at(state().w.slot(W_STATE), 1, xb::Value::num(state().forced));
      return old >= 1 && old <= static_cast<int>(list.size()) ? list[old - 1] : xb::Value();
    }
  return xb::Value();
}

bool UPDATED() { return state().updated; }
void KILLREAD() { state().killed = true; }

bool READEXIT(std::optional<bool> on) {
  bool old = read_exit();
  if (on) form::set_read_exit(*on);
  return old;
}

bool READINSERT(std::optional<bool> on) {
  bool old = insert_mode();
  if (on) set_insert_mode(*on);
  return old;
}

bool GET_MOVE_RC(const Window& w, int rows, int cols) {
  const xb::Value& items = w.slot(W_ITEMS);
  if (!items.is_array()) return true;
  for (const xb::Value& it : items.arr())
    if (is_field(it)) {
      kind::set_at(it, G_ROW, xb::Value::num(kind::num_at(it, G_ROW) + rows));
      kind::set_at(it, G_COL, xb::Value::num(kind::num_at(it, G_COL) + cols));
    }
  return true;
}

xb::Value SETFORMAT(const xb::Value& action) {
  xb::Value old = form::format_action();
  form::format_action() = action;
  return old;
}

void reset_forms() {
  form::format_action() = xb::Value();
  state() = ReadState{};
  READEXIT(false);
}

// --- Validators ---------------------------------------------------------------

bool H_VALID(bool condition, const std::string& message) {
  if (!condition && is_field(state().active)) kind::set_at(cargo(state().active), GC_ERROR, xb::Value(message));
  return condition;
}

bool H_VALDATE(std::optional<xb::Date> date) {
  xb::Date d = date ? *date : xb::Date{};
  if (!date && is_field(state().active)) {
    xb::Value v = field_value(state().active);
    if (v.is_date()) d = v.date();
  }
  return H_VALID(!d.empty(), kBadDate);
}

bool H_VALRANGE(const xb::Value& low, const xb::Value& high) {
  xb::Value v = is_field(state().active) ? field_value(state().active) : xb::Value();
  auto& rt = xb::Runtime::current();
  auto trim = [&](const xb::Value& x) {
    std::string s = xb::display(x, rt.settings());
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
  };
  bool ok = false;
  if (v.is_number() && low.is_number() && high.is_number())
    ok = v.number().v >= low.number().v && v.number().v <= high.number().v;
  else if (v.is_date() && low.is_date() && high.is_date())
    ok = v.date() >= low.date() && v.date() <= high.date();
  else if (v.is_string() && low.is_string() && high.is_string())
    ok = v.str() >= low.str() && v.str() <= high.str();
  return H_VALID(ok, "Eroare interval: " + trim(low) + " - " + trim(high) + ",  ESC - abandon");
}

bool H_VALNAME(std::optional<std::string> name) {
  std::string n = name ? *name : std::string();
  if (!name && is_field(state().active)) {
    xb::Value v = field_value(state().active);
    if (v.is_string()) n = v.str();
  }
  return H_VALID(n.find_first_not_of(' ') != std::string::npos, "Lipseste denumirea !  ESC - abandon");
}

xb::Value H_READ(const Window& w) { return form::read(w); }

NextEscWords::NextEscWords(std::string words) { form::set_next_esc_words(std::move(words)); }
NextEscWords::~NextEscWords() { form::set_next_esc_words(""); }

// --- The form window ----------------------------------------------------------

Window H_NEWGETWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                      const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                      int start) {
  Window w = H_NEWWINDOW(kind::with_kind(type, 'g'), top, left, bottom, right, title, palette, items,
                         xb::Value::array({xb::Value::num(start)}),
                         kind::window_block(read_action, "{|w| H_READ(w)}"));
  w.set(W_STATE, xb::Value::array({xb::Value::num(start)}));
  kind::set_func_key_action(w, con::K_SH_F1, "Shift F1   - Ajutor documentatie si taste", help_action());
  // The form's loop answers F1 itself (the field's help); the key is listed here for the help pages.
  kind::set_func_key_action(w, con::K_F1, "F1         - Ajutor: completare cimp",
                            native_block([](xb::Runtime&, std::span<xb::Value>) { return xb::Value(H_BEEPKEY()); }));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Abandonare", xb::Value(false));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Terminare (numai pe ultimul cimp)", xb::Value(true));
  kind::set_exit_key(w, con::K_CTRL_LETTER + 23, "Ctrl W     - Terminare", xb::Value(true));
  kind::set_exit_key(w, con::K_LDBLCLK, "", xb::Value(true));
  w.set(W_CREATE1, kind::window_block(prepare_form));
  w.set(W_CREATE2, kind::window_block(draw_form));
  return w;
}

std::string form_operation_word(const std::string& op) {
  if (op == "E") return "MODIFICARE ";
  if (op == "A") return "ADAUGARE ";
  if (op == "D") return "STERGERE ";
  return "VIZUALIZARE ";
}

}  // namespace vd
