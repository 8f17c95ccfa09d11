// H_READ: the form's field selection loop, the key loop of one field and
// what happens when a field is left (post-validation, status, errors).
#include <functional>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/operators.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/form_internal.h"
#include "ui/form/getedit.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd::form {
namespace {

constexpr int kCtrlW = con::K_CTRL_LETTER + 23;
const char* const kUnfinished = "Cimpuri necompletate sau eronate !  ESC - abandon";

bool truthy(const xb::Value& v) { return !v.is_logical() || v.logical(); }

// The form being run and where its fields are in its item list.
struct Run {
  Window w;
  std::vector<xb::Value> items;
  int first = 0, last = 0;  // editable fields (1-based), 0 when none
  xb::Value result;         // the ending key's result; NIL: Enter's
  int last_key = 0;
  int click = -1;           // the character clicked in the field entered next
};

int next_field(const Run& r, int i, int step) {
  for (i += step; i >= 1 && i <= static_cast<int>(r.items.size()); i += step)
    if (is_field(r.items[i - 1]) && status(r.items[i - 1]) != kLocked) return i;
  return 0;
}

void find_bounds(Run& r) {
  r.first = next_field(r, 0, 1);
  r.last = next_field(r, static_cast<int>(r.items.size()) + 1, -1);
}

int first_unfinished(const Run& r) {
  for (int i = r.first; i >= 1; i = next_field(r, i, 1))
    if (int s = status(r.items[i - 1]); s == kNotValidated || s == kInvalid) return i;
  return 0;
}

// Past either end: the form ends when READEXIT is on, else the field stays.
int step_from(const Run& r, int i, int step) {
  int n = next_field(r, i, step);
  return n ? n : (read_exit() ? 0 : i);
}

void show_error(const xb::Value& f, std::optional<double> wait) {
  const xb::Value& e = cargo(f).arr()[GC_ERROR - 1];
  if (e.is_string() && !e.str().empty()) H_MESERR(e.str(), wait);
  else H_BEEPERR();
}

// The next key without the reader's function-key handling: the form runs
// function and global keys itself, with the edited buffer assigned first.
int read_key(Run& r) {
  const Window& w = r.w;
  int key = 0;
  if (w.text(W_MOUSEMARK) == "A") {
    w.set(W_MOUSEMARK, xb::Value(""));
    key = w.num(W_LASTKEY);
    if (key && H_ISEXITKEY(w, key)) key = 0;  // the click that made it current ends nothing
  }
  if (!key) key = X_INKEY(0.0);
  w.set(W_LASTKEY, xb::Value::num(key));
  r.last_key = key;
  return key;
}

struct Leave {
  int target;         // field to go to, 0 ends, -1 abandons
  bool enter = false;
  bool undo = false;  // the field gets back the value it was entered with
};

bool same_date(const xb::Value& a, const xb::Value& b) {
  return a.is_date() && b.is_date() && a.date() == b.date();
}

// A key action run with the edited buffer in the field's value.  A date
// no calendar holds stays typed, not written as an empty date, unless the
// action gives the field a date of its own (the calendar).  A value the
// action left alone keeps the cursor where it stood: a help that types
// its choice types it there.
void with_buffer(const xb::Value& f, GetEditor& ed, const std::function<void()>& action) {
  const bool bad = ed.bad_date();
  if (ed.changed() && !bad) set_field_value(f, ed.value());
  const xb::Value before = field_value(f);
  const int at = ed.pos();
  action();
  const xb::Value after = field_value(f);
  if (bad && same_date(before, after)) return;
  ed.set_value(after);
  bool ok = true;
  if (xb::ops::exact_equal(before, after, ok) && ok && ed.pos() != at) ed.set_pos(at);
}

// F1: the field's help, a calculator on a number, else a beep.  True
// when a help ran.
bool field_help(Run& r, const xb::Value& f, GetEditor& ed) {
  const xb::Value& help = cargo(f).arr()[GC_F1HELP - 1];
  if (!help.is_nil()) {
    r.w.set(W_LASTKEY, xb::Value::num(con::K_F1));
    with_buffer(f, ed, [&] { eval_action(help, {f}); });
    return true;
  }
  xb::Runtime& rt = xb::Runtime::current();
  if (ed.type() == 'N' && rt.registry().find("H_CALCULATOR")) {
    std::vector<xb::Value> args{ed.value()};
    with_buffer(f, ed, [&] { rt.call("H_CALCULATOR", std::span<xb::Value>(args)); });
    return true;
  }
  H_BEEPKEY();
  return false;
}

bool is_click(int key) {
  return key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK || key == con::K_RBUTTONDOWN;
}

// Clicks on fields and the bottom-row buttons; nullopt: not a mouse key of
// the form's own.
std::optional<Leave> mouse_key(Run& r, int i, int key, GetEditor& ed, bool& used_help) {
  const xb::Value& f = r.items[i - 1];
  const std::string zone = is_click(key) ? kind::zone_under_mouse(r.w) : "";
  if (zone == "X") return Leave{-1, false, true};
  if (zone == "?") { eval_action(help_action()); return Leave{i}; }
  if (zone == "h") { used_help = field_help(r, f, ed) || used_help; return Leave{i}; }
  if (zone == "f") { with_buffer(f, ed, [&] { H_FX(r.w); }); return Leave{i}; }
  if (zone == "S") { r.result = xb::Value(true); return Leave{0}; }
  if (zone == "A") return Leave{r.first};
  if (zone == "Z") return Leave{r.last};
  if (zone == "u") return Leave{step_from(r, i, -1)};
  if (zone == "d") return Leave{step_from(r, i, 1)};
  if (!zone.empty() || !is_click(key)) return std::nullopt;
  int offset = 0;
  if (int at = field_under_mouse(r.w, r.items, &offset)) {
    if (key == con::K_RBUTTONDOWN) H_KEYBOARD(xb::Value::num(con::K_F1));
    if (at == i) { ed.set_pos(ed.offset() + offset); return Leave{i}; }
    r.click = offset;
    return Leave{at};
  }
  if (key == con::K_LBUTTONDOWN && H_MLEFTDOWN() && H_MOVERW(r.w) && !H_INMULTIWINDOWL(r.w)) {
    H_MOVEWINDOW(r.w);
    return Leave{i};
  }
  return std::nullopt;
}

// Keys of one field until it is left.  help_due: the bottom row shows
// something else than the field's help text.
Leave edit_keys(Run& r, int i, GetEditor& ed, bool help_due, bool& used_help) {
  const xb::Value& f = r.items[i - 1];
  kind::ButtonHover hover;
  for (;;) {
    con::console().screen().set_cursor_shape(insert_mode() ? con::CursorShape::Insert : con::CursorShape::Normal);
    ed.draw(screen_row(r.w, f), screen_col(r.w, f), palette_attr(blind(f) ? C_BLIND : C_SELECTED), blind(f));
    int key = read_key(r);
    if (help_due && key != 0 && key != con::K_MOUSEMOVE) {
      show_field_help(f);
      help_due = false;
    }
    xb::Value k;
    if (std::optional<Leave> m = mouse_key(r, i, key, ed, used_help)) {
      if (m->target == i && !m->undo) continue;
      return *m;
    }
    switch (key) {
      case con::K_UP: case con::K_CTRL_LEFT: case con::K_MWFORWARD: return {step_from(r, i, -1)};
      case con::K_DOWN: case con::K_CTRL_RIGHT: case con::K_MWBACKWARD: return {step_from(r, i, 1)};
      case con::K_HOME: return {r.first};
      case con::K_END: return {r.last};
      case con::K_INS: set_insert_mode(!insert_mode()); continue;
      case con::K_F1: used_help = field_help(r, f, ed) || used_help; continue;
      case con::K_MOUSEMOVE: hover.moved(r.w); continue;
      default: break;
    }
    if (key == con::K_ESC && H_ISEXITKEY(r.w, key)) {
      H_MESWAR(state().esc_words, 1);
      state().killed = true;
      return {-1, false, true};
    }
    if (key == con::K_ENTER) {
      bool ends = i == r.last && H_ISEXITKEY(r.w, key, &k);
      if (ends) r.result = kind::run_exit_key(r.w, k);
      return {ends ? 0 : step_from(r, i, 1), true};
    }
    if (H_ISFUNCKEY(r.w, key, &k) || H_ISGLOBALKEY(key, &k)) {
      with_buffer(f, ed, [&] { run_key_action(k); });
      if (state().killed) return {-1};
      continue;
    }
    if (H_ISEXITKEY(r.w, key, &k)) {
      r.result = kind::run_exit_key(r.w, k);
      return {0};
    }
    if (ed.apply_key(key, insert_mode())) {
      // Typed out: the next field, or this one again (it is validated on the way).
      if (ed.typed_out()) return {next_field(r, i, 1) ? next_field(r, i, 1) : i};
      continue;
    }
    if (key != 0 && key != con::K_LBUTTONUP && key != con::K_RBUTTONUP) H_BEEPKEY();
  }
}

// Where the field gets its focus: the clicked character, else home.
void focus(Run& r, GetEditor& ed) {
  ed.set_focus();
  if (r.click >= 0) ed.set_pos(ed.offset() + r.click);
  r.click = -1;
}

// One field: edit, then validate.  Returns where the form goes.
int edit_field(Run& r, int i) {
  const xb::Value& f = r.items[i - 1];
  const xb::Value entered = field_value(f);
  GetEditor ed(entered, field_picture(f), xb::Runtime::current().settings());
  focus(r, ed);
  bool help_due = status(f) == kInvalid;
  if (help_due) show_error(f, std::nullopt);
  else show_field_help(f);
  bool used_help = false;
  for (;;) {
    Leave out = edit_keys(r, i, ed, help_due, used_help);
    if (out.undo) {
      set_field_value(f, entered);
      state().killed = true;
      return -1;
    }
    if (out.target >= 0 && ed.bad_date()) {
      // Written, it would be an empty date that the field's own checks
      // misjudge, and the next digits would land in the fields after it.
      H_MESERR(kBadDate);
      help_due = true;
      ed.home();
      continue;
    }
    bool changed = ed.changed();
    if (changed) {
      state().updated = true;
      set_field_value(f, ed.value());
    }
    if (out.target < 0) return -1;
    const xb::Value& post = field_slot(f, G_POSTBLOCK);
    state().active = f;
    bool ok = post.is_nil() || truthy(eval_action(post, {field_value(f), xb::Value(changed)}));
    if (changed) ok = refresh_dependents(r.w, f) && ok;
    ed.set_value(field_value(f));
    H_SETGETSTATUS(f, ok ? kValidated : kInvalid, true);
    if (!ok && (out.target == i || out.target == 0 || out.enter)) {
      show_error(f, std::nullopt);
      help_due = true;
      ed.set_focus();
      continue;
    }
    if (!ok && (changed || used_help)) show_error(f, 1);
    ed.kill_focus();
    show_field(r.w, f);
    return out.target;
  }
}

// Skips fields whose pre-validation refuses them, in the direction of
// travel; past an end the direction turns (or the form ends with READEXIT,
// or when the last field is skipped after an ending key).  0: end; -2:
// no field can be entered at all.
int enterable(Run& r, int i, int dir) {
  const int limit = 2 * static_cast<int>(r.items.size()) + 2;
  for (int tries = 0; i > 0 && tries <= limit; ++tries) {
    const xb::Value& pre = field_slot(r.items[i - 1], G_PREBLOCK);
    state().active = r.items[i - 1];
    if (pre.is_nil() || truthy(eval_action(pre, {r.items[i - 1]}))) return i;
    int n = next_field(r, i, dir);
    if (!n) {
      if (read_exit() || (dir > 0 && H_ISEXITKEY(r.w, r.last_key))) return 0;
      dir = -dir;
      n = next_field(r, i, dir);
    }
    i = n;
  }
  return -2;
}

bool may_end(Run& r, int& i) {
  if (int bad = first_unfinished(r)) {
    H_MESERR(kUnfinished, 1);
    i = bad;
    return false;
  }
  const xb::Value& check = r.w.slot(W_ENDCHECK);
  if (check.is_nil() || truthy(eval_action(check, {r.w.value()}))) return true;
  // A check that refuses may name the field to resume on (H_SETNEXTGET).
  i = state().forced ? state().forced : r.first;
  return false;
}

// The ending key's result; a form that ran past its last field takes Enter's.
xb::Value result_of(const Run& r) {
  if (!r.result.is_nil()) return r.result;
  xb::Value k;
  if (!H_ISEXITKEY(r.w, con::K_ENTER, &k)) return xb::Value(true);
  xb::Value v = kind::run_exit_key(r.w, k);
  return v.is_nil() ? xb::Value(true) : v;
}

xb::Value run(Run& r) {
  int i = std::clamp(kind::num_at(r.w.slot(W_PARAMS), 1, r.first), r.first, r.last);
  int dir = 1;
  for (;;) {
    if (state().killed) return xb::Value(false);
    find_bounds(r);  // statuses may have changed (H_SETGETSTATUS)
    if (i == 0 && may_end(r, i)) return result_of(r);
    if (i == 0) continue;
    kind::set_at(r.w.slot(W_PARAMS), 1, xb::Value::num(i));
    int e = enterable(r, i, dir);
    // Fields left to finish that no pre-validation lets in: nothing the
    // user can do, so the form is abandoned rather than run for ever.
    if (e == -2) return xb::Value(false);
    if (e == 0) { i = 0; continue; }
    set_edited_variable(field_name(r.items[e - 1]));
    state().forced = 0;
    int next = edit_field(r, e);
    if (next < 0) return xb::Value(false);
    if (state().forced) next = state().forced;
    dir = next != 0 && next < e ? -1 : 1;
    kind::set_at(r.w.slot(W_STATE), 1, xb::Value::num(next));
    i = next;
  }
}

}  // namespace

xb::Value read(const Window& w) {
  kind::HelpTopic topic(w, "wget", w.has('K'));
  if (!format_action().is_nil()) eval_action(format_action());
  Run r;
  r.w = w;
  const xb::Value& items = w.slot(W_ITEMS);
  if (items.is_array()) r.items = items.arr();
  find_bounds(r);
  if (r.first == 0) {
    con::console().screen().set_cursor(con::console().screen().max_row() - 1, 0);
    return xb::Value(false);
  }
  std::string name = edited_variable();
  xb::Value result;
  bool updated = false;
  {
    StateGuard guard(w);
    const con::Screen& scr = con::console().screen();
    state().bottom_image = scr.save({scr.max_row(), 0, scr.max_row(), scr.max_col()});
    result = run(r);
    updated = state().updated;
  }
  state().updated = updated;  // UPDATED() after a form tells of that form
  set_edited_variable(name);
  con::console().screen().set_cursor(con::console().screen().max_row() - 1, 0);
  return result;
}

}  // namespace vd::form
