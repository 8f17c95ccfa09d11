// MEMOEDIT: the memo editor's loop.  The text area handles the keys it
// knows; every other key, and the idle moments, go to the user function,
// whose code says what to do with the key.
#include <algorithm>

#include "output/view/editor.h"
#include "output/view/editor_internal.h"
#include "platform/console/console.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"
#include "platform/console/keys.h"

namespace vd {

namespace {

// The MemoText of the innermost MEMOEDIT now running, or null outside one. MEMOEDIT saves the
// outer value and puts it back on exit, so a MEMOEDIT called from a user function does not leave
// the outer editor pointing at a dead object.
MemoText* g_running = nullptr;
// The last key edit() read. The first handle_code call of a new edit() gets this value, so that
// call sees the previous loop's last key, or 0.
int g_last_key = 0;

bool in(int key, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), key) != list.end(); }

// Keys the loop gives straight to MemoText::handle: its moves, deletions, Enter and the tab keys.
// Shift Tab is held back from these in a window group (see leaves_group).
bool edit_key(int k) {
  return in(k, {24, 5, 19, 4, 26, 2, 1, 6, 29, 23, 18, 3, 31, 30, 13, 7, 8, 127, 9, 271});
}
bool ascii_key(int k) { return k >= 32 && k <= 255; }
// Keys that insert, delete or reformat lines, save, or (10) do nothing in handle. After these,
// edit() calls the user function with mode 1 whether or not the text changed.
bool config_key(int k) { return in(k, {526, 537, 532, 514, 535, 10}); }
using memo::ext_key;
// These reach the text area only when the user function answers code 0.
bool mouse_key(int k) { return in(k, {1003, 1014, 1015}); }

struct Area {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The error goes to the runtime first and is then thrown, so no caller continues after a bad
// argument.
[[noreturn]] void arg_error(const std::string& name) {
  xb::Error e;
  e.subsystem = "BASE";
  e.gencode = xb::EG_ARG;
  e.subcode = 1127;
  e.description = "<" + name + "> Argument type error";
  e.operation = "MEMOEDIT";
  xb::Runtime::current().raise(e);
  throw xb::ScriptError(e);
}

// Arguments are 1-based. An index past the end reads a static nil, so trailing arguments may be
// left out.
const xb::Value& arg(std::span<const xb::Value> a, size_t i) {
  static const xb::Value nil;
  return i <= a.size() ? a[i - 1].deref() : nil;
}

// A nil argument gives def, a non-number raises the argument error, and a number is converted with
// xb::to_int.
int num_arg(std::span<const xb::Value> a, size_t i, const char* name, int def) {
  const xb::Value& v = arg(a, i);
  if (v.is_nil()) return def;
  if (!v.is_number()) arg_error(name);
  return xb::to_int(v.n());
}

// Runs one MemoText inside a screen rectangle. An empty udf_ means no user function, and every key
// the text area does not take is then dropped.
class Loop {
 public:
  Loop(MemoText& t, Area area, std::string udf) : t_(t), area_(area), udf_(std::move(udf)) {}

  // Each area row shows the text from column t_.left, fitted to t_.width. Rows past the last line
  // are drawn from an empty string. The selection is painted over the row, and then the hardware
  // cursor is placed.
  void paint() {
    for (int r = 0; r < t_.height; ++r) {
      std::string s;
      const int line = t_.top + r;
      if (line < static_cast<int>(t_.lines().size())) {
        const std::string& l = t_.lines()[static_cast<size_t>(line)];
        if (t_.left < static_cast<int>(l.size())) s = l.substr(static_cast<size_t>(t_.left));
      }
      s = kind::fit(s, t_.width);
      kind::put(area_.top + r, area_.left, s, C_NORMAL);
      paint_selection(area_.top + r, line, s);
    }
    place_cursor();
  }
  // The selected part of a shown line, in the palette's selected colour.
  void paint_selection(int screen_row, int line, const std::string& shown) {
    if (line >= static_cast<int>(t_.lines().size())) return;
    const auto [first, last] = t_.selected_span(line);
    // Example: a selection over columns 3..10 with left 5 and width 4 gives from 0 and to 4, so
    // screen columns 0..3 are painted. A whole selected line's span ends at len+1, one column past
    // its text.
    const int from = std::max(first - t_.left, 0), to = std::min(last - t_.left, t_.width);
    if (from < to)
      kind::put(screen_row, area_.left + from,
                shown.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), C_SELECTED);
  }
  void place_cursor() {
    const MemoText::Pos p = t_.cursor();
    // The cursor's offset from the scroll origin (top, left) is added to the area's corner.
    con::console().screen().set_cursor(area_.top + p.line - t_.top, area_.left + p.col - t_.left);
  }

  // The user function with a mode; its code (0 for anything not numeric).
  int call(int mode) {
    const MemoText::Pos p = t_.cursor();
    // Arguments passed: the mode, the 1-based line, the cursor's column unchanged, and a nil
    // fourth.
    std::vector<xb::Value> args = {xb::Value::num(mode), xb::Value::num(p.line + 1), xb::Value::num(p.col),
                                   xb::Value()};
    xb::Value r = xb::Runtime::current().call(std::string_view(udf_), std::span<xb::Value>(args));
    const int code = r.is_number() ? static_cast<int>(r.n()) : 0;
    // The user function may draw on the screen, so the area is painted again before its code is
    // used.
    paint();
    return code;
  }

  // Applies the user function's code. handled is true when the loop already gave the key to the
  // text area; it stops the same key from being applied twice. Code 0 does the default for the
  // key, 33 inserts control bytes 1..31 literally, 34 and 35 toggle wrap and scroll mode, and 32
  // and 110 do nothing. Other codes 1..31 are inserted as bytes, and codes 513..538 or ext keys
  // are handled as keys.
  void handle_code(int code, int key, bool handled) {
    switch (code) {
      case 0:
        if (!handled && (ascii_key(key) || in(key, {273, 535, 27, 22}) || ext_key(key) || mouse_key(key)))
          t_.handle(key);
        break;
      case 32: case 110: break;
      case 33:
        if (!handled && key >= 1 && key < 32) t_.insert_byte(static_cast<char>(key));
        else if (!handled && (ascii_key(key) || ext_key(key) || key == 27 || key == 22)) t_.handle(key);
        break;
      case 34: t_.wrap = !t_.wrap; break;
      case 35: t_.scroll_mode = !t_.scroll_mode; break;
      case 100: t_.word_right(); break;
      case 101: t_.to_end(); break;
      default:
        if (!handled && code >= 1 && code <= 31) t_.insert_byte(static_cast<char>(code));
        else if (!handled && ((code >= 513 && code <= 538) || ext_key(code))) t_.handle(code);
    }
    paint();
  }

  void init() {
    if (udf_.empty()) return;
    // A user function that keeps returning non-zero codes in mode 3 is stopped after 100 calls.
    for (int guard = 0; guard < 100; ++guard) {
      const int code = call(3);
      if (code == 0) return;
      handle_code(code, 0, false);
    }
  }

  // Shift Tab goes back a tab stop, except in a window of a group that
  // made it the key to the previous window: there the window is left by
  // it (Tab stays the tabulator).
  bool leaves_group(int key) const {
    // Only applies when a user function runs. Without one, Shift Tab stays an editing key.
    if (key != con::K_SH_TAB || udf_.empty()) return false;
    const Window w = H_ACTWINDOW();
    return w && H_INMULTIWINDOWL(w) && H_ISEXITKEY(w, key);
  }

  bool dragging() {
    // LSCROLL is a script variable. When it is a true logical, edit() reads keys with a short
    // timeout, and the user function gets idle calls.
    const xb::Value* v = xb::Runtime::current().var("LSCROLL");
    return v && v->deref().is_logical() && v->deref().logical();
  }

  void edit() {
    // A single mode 0 call before the first key, skipped when keys are already waiting.
    if (!udf_.empty() && !(con::console().typeahead_size() > 0)) handle_code(call(0), g_last_key, true);
    while (!t_.done) {
      const bool drag = dragging();
      const int key = H_INKEY(drag ? 0.05 : 0.0);
      g_last_key = key;
      const bool mine = (edit_key(key) && !leaves_group(key)) || ascii_key(key) || config_key(key) || ext_key(key) ||
                        (udf_.empty() && (key == 22 || key == 27));
      if (mine) {
        t_.handle(key);
        paint();
        if (udf_.empty()) continue;
        const bool pending = (con::console().typeahead_size() > 0);
        // The mode chosen: 1 after a config key. Otherwise 0 when no more keys wait, and with keys
        // pending 2 if the text changed, else 1. Example: a typed "a" and no typeahead gives mode
        // 0.
        const int mode = config_key(key) ? 1 : (!pending ? 0 : (t_.changed ? 2 : 1));
        handle_code(call(mode), key, true);
      } else if (key == 0 && drag && !udf_.empty()) {
        handle_code(call(1), key, true);
      } else if (!udf_.empty() && key != 0) {
        // A key the text area did not claim. handled is false, so a code of 0 or a key-like code
        // can still apply it.
        handle_code(call(t_.changed ? 2 : 1), key, false);
      }
    }
  }

 private:
  MemoText& t_;
  Area area_;
  std::string udf_;
};

}  // namespace

// 513, 515, 534 and 536 are the values editor_select.cpp gives Ctrl A, Ctrl C, Ctrl V and Ctrl X.
bool memo::ext_key(int k) { return in(k, {273, 513, 515, 534, 536}) || (k >= 424 && k <= 431); }

MemoText* running_memo() { return g_running; }
int memo_last_key() { return g_last_key; }

xb::Value MEMOEDIT(std::span<const xb::Value> a) {
  const xb::Value& text_arg = arg(a, 1);
  if (!text_arg.is_nil() && !text_arg.is_string()) arg_error("cString");
  // A nil text edits an empty string.
  const std::string text = text_arg.is_string() ? text_arg.str() : "";
  con::Screen& s = con::console().screen();
  // The area defaults to the whole screen.
  Area area{num_arg(a, 2, "nTop", 0), num_arg(a, 3, "nLeft", 0), num_arg(a, 4, "nBottom", s.max_row()),
            num_arg(a, 5, "nRight", s.max_col())};
  if (area.top > area.bottom || area.left > area.right) {
    xb::Error e;
    e.gencode = xb::EG_ARG;
    e.subcode = 1127;
    e.description = "<nTop,nLeft,nRight,nBottom> Argument error";
    e.operation = "MEMOEDIT";
    xb::Runtime::current().raise(e);
    throw xb::ScriptError(e);
  }
  const xb::Value& edit = arg(a, 6);
  if (!edit.is_nil() && !edit.is_logical()) arg_error("lEditMode");
  const xb::Value& udf = arg(a, 7);
  if (!udf.is_nil() && !udf.is_string() && !udf.is_logical()) arg_error("cUserFunction");
  const int width = area.right - area.left + 1;
  // A line length of 0 or less also falls back to the width when the MemoText is built.
  const int line_len = num_arg(a, 8, "nLineLength", width);
  const int tab = num_arg(a, 9, "nTabSize", 3);
  const int buf_row = num_arg(a, 10, "nTextBuffRow", 1);
  const int buf_col = num_arg(a, 11, "nTextBuffColumn", 0);
  const int win_row = num_arg(a, 12, "nWindowRow", 0);
  // The window column defaults to the buffer column, which puts that column at the area's left
  // edge.
  const int win_col = num_arg(a, 13, "nWindowColumn", buf_col);

  MemoText t(text, line_len > 0 ? line_len : width, tab, true);
  t.height = area.bottom - area.top + 1;
  t.width = width;
  // Editing is allowed unless lEditMode is .F.
  t.edit = edit.is_nil() || edit.logical();
  t.insert = insert_mode();
  t.set_cursor(buf_row - 1, buf_col);
  t.top = std::max(0, buf_row - 1 - win_row);
  t.left = std::max(0, buf_col - win_col);
  const bool display_only = udf.is_logical() && !udf.logical();
  // Trailing blanks are trimmed. An all-blank name gives npos+1, which is 0, so the name is empty
  // and no user function runs.
  const std::string name = udf.is_string() ? udf.str().substr(0, udf.str().find_last_not_of(' ') + 1) : "";
  Loop loop(t, area, name);
  MemoText* outer = g_running;
  g_running = &t;
  // The destructor restores the outer editor even when a script error is thrown out of the loop.
  struct Restore {
    MemoText* outer;
    ~Restore() { g_running = outer; }
  } restore{outer};
  if (!display_only) loop.init();
  loop.paint();
  // A user function of .F. only shows the text. The cursor goes below the area, held to the last
  // screen row, and the text is returned as given.
  if (display_only) {
    s.set_cursor(std::min(area.bottom + 1, s.max_row()), 0);
    return xb::Value(text);
  }
  loop.edit();
  // The insert state the user left is kept for the next editor.
  set_insert_mode(t.insert);
  // Only a save (535 in edit mode) returns the edited text; an exit with 27 returns the original.
  return xb::Value(t.saved ? t.text() : text);
}

}  // namespace vd
