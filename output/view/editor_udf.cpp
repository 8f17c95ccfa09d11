// The editor window's user functions: H_MEMOF_V (viewing) and H_MEMOF_E
// (editing), with printer attributes typed as control bytes and the
// box-drawing mode that draws lines with the arrow keys.
#include <algorithm>
#include <cstring>

#include "output/view/editor.h"
#include "output/view/editor_internal.h"
#include "platform/console/console.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/input/mouse.h"

namespace vd {

namespace {

using namespace memo;

// Code page 437's line-drawing characters 179-218: lines up, left, down,
// right.
constexpr const char* kBoxes[] = {
    "S S ", "SSS ", "SDS ", "DSD ", " SD ", " DS ", "DDD ", "D D ", " DD ", "DD  ",  // 179-188
    "DS  ", "SD  ", " SS ", "S  S", "SS S", " SSS", "S SS", " S S", "SSSS", "S SD",  // 189-198
    "D DS", "D  D", "  DD", "DD D", " DDD", "D DD", " D D", "DDDD", "SD D", "DS S",  // 199-208
    " DSD", " SDS", "D  S", "S  D", "  SD", "  DS", "DSDS", "SDSD", "SS  ", "  SS"}; // 209-218

bool agree(char a, char b) { return a == ' ' || b == ' ' || a == b; }

bool arrow(int k) { return k == 5 || k == 24 || k == 19 || k == 4; }

bool exit_key_of(const Window& w, int key, xb::Value& found) {
  return (key < 1000 || kind::over_other_group_window(w)) && H_ISEXITKEY(w, key, &found);
}

bool function_key(const Window& w, int key) {
  xb::Value found;
  if (!H_ISFUNCKEY(w, key, &found) && !H_ISGLOBALKEY(key, &found)) return false;
  run_key_action(found);
  return true;
}

// The exit key's action decides the run's result; the editor ends, saving
// when the result is true.
void end_by_exit_key(const Window& w, const xb::Value& key, MemoText* t) {
  const xb::Value r = kind::run_exit_key(w, key);
  set_state(w, MS_RESULT, r);
  if (!t) return;
  t->done = true;
  t->saved = t->edit && r.is_logical() && r.logical();
}

// Redraws the cell the cursor has just left, joining the line drawn in the
// direction of the move with the lines its neighbours have toward it.
void draw_left_behind(const Window& w, MemoText& t, int key) {
  const int line = state(w, MS_LASTLINE).is_number() ? static_cast<int>(state(w, MS_LASTLINE).n()) - 1 : 0;
  const int col = state(w, MS_LASTCOL).is_number() ? static_cast<int>(state(w, MS_LASTCOL).n()) : 0;
  const MemoText::Pos now = t.cursor();
  if (now.line == line && now.col == col) return;
  const char style = draw_mode(w);
  std::string p(4, ' ');
  p[0] = box_pattern(t.at(line - 1, col))[2];
  p[1] = box_pattern(t.at(line, col - 1))[3];
  p[2] = box_pattern(t.at(line + 1, col))[0];
  p[3] = box_pattern(t.at(line, col + 1))[1];
  const int dir = key == 5 ? 0 : key == 19 ? 1 : key == 24 ? 2 : 3;
  p[static_cast<size_t>(dir)] = style;
  t.put(line, col, box_char(p));
}

void switch_drawing(const Window& w, MemoText* t, char next) {
  const char now = draw_mode(w);
  if (now == ' ' && next != ' ') {
    // Drawing overwrites and does not wrap.
    set_flag(w, MP_INSERT, false);
    set_flag(w, MP_WRAP, false);
    if (t) t->insert = false, t->wrap = false;
    w.set(W_CURSOR, xb::Value::num(1));
  }
  set_state(w, MS_DRAWMODE, xb::Value(std::string(1, next)));
}

int attribute_byte(int key) {
  switch (key) {
    case 304: return 0x0F;  // Alt B bold
    case 279: return 0x0E;  // Alt I italic
    case 287: return 0x11;  // Alt S underline
    case 289: return 0x15;  // Alt F font
    case 274: return 0x1B;  // Alt E escape
    case 300: return 0x17;  // Alt Z, stored as NUL
    default: return 0;
  }
}

bool dragging();
void set_dragging(bool on);

// What the two user functions do first: the line and column, the editor's
// own keys and the last key.
struct Call {
  Window w;
  MemoText* t;
  int key;
  bool own;
};

Call begin(int line, int col) {
  Call c{H_ACTWINDOW(), running_memo(), memo_last_key(), false};
  if (!c.w) return c;
  if (!H_MLEFTDOWN() && dragging()) set_dragging(false);
  const xb::Value& own = state(c.w, MS_OWNKEYS);
  if (own.is_number() && own.n() > 0) {
    set_state(c.w, MS_OWNKEYS, xb::Value::num(own.n() - 1));
    c.own = true;
  } else {
    c.w.set(W_LASTKEY, xb::Value::num(c.key));
  }
  (void)line;
  (void)col;
  return c;
}

int finish(const Call& c, int line, int col, int code) {
  if (!c.w) return code;
  c.w.set(W_MOUSEMARK, xb::Value(""));
  const MemoText::Pos p = c.t ? c.t->cursor() : MemoText::Pos{line - 1, col};
  set_state(c.w, MS_LASTLINE, xb::Value::num(p.line + 1));
  set_state(c.w, MS_LASTCOL, xb::Value::num(p.col));
  DISP_MEMOSTAT(c.w, p.line + 1, p.col);
  return code;
}

// A key the editor itself puts into the keyboard buffer: it passes the
// user function unhandled when it comes back.
int own_key(const Window& w, int key) {
  con::console().stuff(key);
  const xb::Value& n = state(w, MS_OWNKEYS);
  set_state(w, MS_OWNKEYS, xb::Value::num((n.is_number() ? n.n() : 0) + 1));
  return 32;
}

void set_dragging(bool on) { xb::Runtime::current().assign("LSCROLL", xb::Value(on)); }

bool dragging() {
  const xb::Value* v = xb::Runtime::current().var("LSCROLL");
  return v && v->deref().is_logical() && v->deref().logical();
}

// While dragging: beyond the text's edges the text scrolls, over it the
// cursor follows the mouse.
int drag(const Call& c) {
  const Box a = area(c.w);
  const con::MouseState& m = con::console().mouse();
  if (m.row < a.top) return own_key(c.w, 5);
  if (m.row > a.bottom) return own_key(c.w, 24);
  if (m.col < a.left) return own_key(c.w, 19);
  if (m.col > a.right) return own_key(c.w, 4);
  if (c.t) c.t->set_cursor(c.t->top + m.row - a.top, c.t->left + m.col - a.left);
  return 32;
}

// The mouse: buttons, wheel, presses in the text and drags.  Nothing when
// the key is not the mouse's.
std::optional<int> mouse_action(const Call& c, bool editing) {
  static const std::pair<const char*, int> buttons[] = {{"u", 5}, {"U", 18}, {"d", 24}, {"D", 3}, {"A", 31},
                                                        {"Z", 30}, {"L", 19}, {"H", 1},  {"R", 4}, {"E", 6}};
  const int k = c.key;
  if (k == 1014) return own_key(c.w, 5);
  if (k == 1015) return own_key(c.w, 24);
  if (k == 1003) return set_dragging(false), 0;
  if (k == 0) return dragging() ? drag(c) : 32;
  if (k != 1002 && k != 1006) return std::nullopt;
  const std::string zone = kind::zone_under_mouse(c.w);
  if (zone == "x" || zone == "X") {
    set_state(c.w, MS_RESULT, xb::Value(false));
    if (c.t) c.t->done = true, c.t->saved = false;
    return 32;
  }
  if (zone == "f") return H_FX(c.w), 32;
  if (zone == "?") return memo_help(), 32;
  if (zone == "W" && editing) return own_key(c.w, 535);
  for (const auto& [id, key] : buttons)
    if (zone == id) return own_key(c.w, key);
  if (zone == "T") {
    set_dragging(true);
    return drag(c);
  }
  return 32;
}

int view_key(const Call& c) {
  if (const std::optional<int> m = mouse_action(c, false)) return *m;
  xb::Value found;
  if (c.key == 27 || c.key == 535) {
    if (H_ISEXITKEY(c.w, c.key, &found)) set_state(c.w, MS_RESULT, kind::run_exit_key(c.w, found));
    return 0;
  }
  if (exit_key_of(c.w, c.key, found)) return end_by_exit_key(c.w, found, c.t), 32;
  if (function_key(c.w, c.key)) return 32;
  if (c.key == 1001) return 32;
  if (ext_key(c.key)) return 0;  // the editor's selection key: not a key without a meaning
  H_BEEPKEY();
  return 32;
}

int edit_key(const Call& c) {
  if (const std::optional<int> m = mouse_action(c, true)) return *m;
  xb::Value found;
  const int k = c.key;
  if (k == 27 || k == 535) {
    if (H_ISEXITKEY(c.w, k, &found)) set_state(c.w, MS_RESULT, kind::run_exit_key(c.w, found));
    return 0;
  }
  if (exit_key_of(c.w, k, found)) return end_by_exit_key(c.w, found, c.t), 32;
  if (function_key(c.w, k)) return 32;
  if (k == 537 || k == 532 || k == 514) return 0;
  if (k == 22) {
    const bool on = c.t ? !c.t->insert : !flag(c.w, MP_INSERT);
    set_flag(c.w, MP_INSERT, on);
    c.w.set(W_CURSOR, xb::Value::num(on ? 2 : 1));
    return 0;
  }
  if (k == 528) return set_flag(c.w, MP_WRAP, !flag(c.w, MP_WRAP)), 34;
  if (k == -1) {
    const char d = draw_mode(c.w);
    return switch_drawing(c.w, c.t, d == 'S' ? ' ' : 'S'), 32;
  }
  if (k == -2) {
    const char d = draw_mode(c.w);
    return switch_drawing(c.w, c.t, d == 'D' ? ' ' : 'D'), 32;
  }
  if (const int b = attribute_byte(k)) return b;
  if (k == 0x15 || k == 0x0E || k == 0x11 || k == 0x0F) return 33;
  if (k >= 0 && k <= 256) return 32;
  if (k == 1001) return 32;
  if (ext_key(k)) return 0;  // the editor's selection key: not a key without a meaning
  H_BEEPKEY();
  return 32;
}

}  // namespace

char box_char(const std::string& pattern) {
  if (pattern.size() != 4) return ' ';
  const int lines = static_cast<int>(std::count_if(pattern.begin(), pattern.end(), [](char c) { return c != ' '; }));
  if (lines == 0) return ' ';
  if (lines == 1) {
    const size_t i = pattern.find_first_not_of(' ');
    const bool vertical = i == 0 || i == 2;
    const bool dbl = pattern[i] == 'D';
    return static_cast<char>(vertical ? (dbl ? 186 : 179) : (dbl ? 205 : 196));
  }
  if (!agree(pattern[0], pattern[2]) || !agree(pattern[1], pattern[3])) return ' ';
  for (int i = 0; i < 40; ++i)
    if (pattern == kBoxes[i]) return static_cast<char>(179 + i);
  return ' ';
}

std::string box_pattern(char c) {
  const int b = static_cast<unsigned char>(c);
  if (b < 179 || b > 218) return "    ";
  return kBoxes[b - 179];
}

int H_MEMOF_V(int mode, int line, int col) {
  Call c = begin(line, col);
  if (!c.w) return 0;
  int code = 0;
  if (c.own) code = 0;
  else if (mode == 3) code = 0;
  else if (mode == 0) code = (c.key == 27 || c.key == 535) ? view_key(c) : 0;
  else code = view_key(c);
  return finish(c, line, col, code);
}

int H_MEMOF_E(int mode, int line, int col) {
  Call c = begin(line, col);
  if (!c.w) return 0;
  int code = 0;
  if (c.own) {
    const xb::Value& r = state(c.w, MS_OWNRESULT);
    code = r.is_number() ? static_cast<int>(r.n()) : 0;
    set_state(c.w, MS_OWNRESULT, xb::Value::num(0));
  } else if (mode == 3) {
    if (c.t) c.t->insert = flag(c.w, MP_INSERT), c.t->wrap = flag(c.w, MP_WRAP);
    c.w.set(W_CURSOR, xb::Value::num(flag(c.w, MP_INSERT) ? 2 : 1));
  } else if (mode == 0) {
    if (arrow(c.key) && draw_mode(c.w) != ' ' && c.t) {
      draw_left_behind(c.w, *c.t, c.key);
      code = 32;
    } else if (c.t && !c.t->wrap && c.t->cursor().col >= line_len(c.w)) {
      H_BEEPKEY();
    }
  } else {
    code = edit_key(c);
  }
  return finish(c, line, col, code);
}

}  // namespace vd
