// The run loop of a browse: navigation keys become pending moves that
// stabilising carries out; printable keys build the current column's
// filter text.
#include <algorithm>
#include <cctype>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/runtime.h"
#include "ui/input/mouse.h"
#include "ui/browse/browse_internal.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd {

using namespace browse;

namespace {

constexpr int kCtrlL = con::K_CTRL_LETTER + 12, kCtrlN = con::K_CTRL_LETTER + 14,
              kCtrlT = con::K_CTRL_LETTER + 20;

std::string as_pictured(const xb::Value& c, const std::string& typed);

// Moves accumulate: three Down presses before a stabilise leave 3 pending lines, carried out
// together.
void add_pending(const Window& w, FwState s, int n) { set_st(w, s, st(w, s) + n); }

// A jump to the first or last record discards the pending page and line moves. Pressing the same
// jump while it is still pending beeps.
void jump(const Window& w, int dir) {
  if (st(w, FS_JUMP) == dir) H_BEEPKEY();
  set_st(w, FS_JUMP, dir);
  set_st(w, FS_PAGES, 0);
  set_st(w, FS_LINES, 0);
}

// Keys here only record pending state; nothing moves until stabilize runs. Ctrl N toggles the
// no-break mode that key_interrupts consults.
bool navigation_key(const Window& w, int key) {
  switch (key) {
    case con::K_HOME: jump(w, -1); return true;
    case con::K_END: jump(w, 1); return true;
    case con::K_PGDN: add_pending(w, FS_PAGES, 1); return true;
    case con::K_PGUP: add_pending(w, FS_PAGES, -1); return true;
    case con::K_UP: case con::K_MWFORWARD: add_pending(w, FS_LINES, -1); return true;
    case con::K_DOWN: case con::K_MWBACKWARD: add_pending(w, FS_LINES, 1); return true;
    case kCtrlL: w.set(W_STABLE, xb::Value(false)); return true;
    case kCtrlN: set_st(w, FS_NOBREAK, st(w, FS_NOBREAK) ? 0 : 1); return true;
    case con::K_MOUSEMOVE: case 0: return true;
    default: return false;
  }
}

// A new filter text changes which records pass, so the index column is chosen again and the browse
// restarts from the first record.
void filter_changed(const Window& w) {
  choose_index_column(w);
  set_st(w, FS_JUMP, -1);
  set_st(w, FS_PAGES, 0);
  set_st(w, FS_LINES, 0);
}

// Moves the filter column to the next selectable one in direction dir.
void move_column(const Window& w, int dir) {
  const int count = static_cast<int>(columns(w).size());
  int n = current_column(w);
  for (int i = 0; i < count; ++i) {
    // This wraps 1-based: with 4 columns, 4 going right gives 1 and 1 going left gives 4. When no
    // column qualifies, a full round ends where it began; with no columns the loop never runs.
    n = (n - 1 + dir + count) % count + 1;
    const xb::Value* c = column_at(w, n);
    if (c && selectable(*c) && filterable(*c)) break;
  }
  set_pos(w, FP_COLUMN, n);
  const int before = st(w, FS_INDEXCOL);
  choose_index_column(w);
  if (before != st(w, FS_INDEXCOL)) w.set(W_STABLE, xb::Value(false));
  paint_filter_row(w);
}


// Appends one character; false (with the key beep) when it does not fit.
bool append_char(const Window& w, int key) {
  // The text may grow up to filter_limit characters. Columns with option 'C' keep the typed case
  // and pass through their picture; all others are upper-cased.
  const int n = current_column(w);
  const xb::Value* c = column_at(w, n);
  if (!c || !filterable(*c)) return H_BEEPKEY(), false;
  std::string f = text(*c, FC_FTEXT);
  if (static_cast<int>(f.size()) >= filter_limit(w, n, *c)) return H_BEEPKEY(), false;
  const char ch = static_cast<char>(key);
  f += has_option(*c, 'C') ? ch : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ref_at(*c, FC_FTEXT) = xb::Value(has_option(*c, 'C') ? as_pictured(*c, f) : f);
  return true;
}

// A printable key and the printable keys already typed after it.
void type_chars(const Window& w, int key) {
  const xb::Value* c = column_at(w, current_column(w));
  if (!c || !append_char(w, key)) return;
  // Keys already typed ahead are taken in the same pass, so a burst of typing causes one refilter
  // and one repaint. It stops at the first key that is not printable or that does not fit.
  while (printable(*c, con::console().nextkey()) && append_char(w, con::console().inkey(con::Wait::none()))) {
  }
  filter_changed(w);
  paint_filter_row(w);
}

void backspace(const Window& w, bool all) {
  const xb::Value* c = column_at(w, current_column(w));
  std::string f = c ? text(*c, FC_FTEXT) : std::string();
  // Backspace on an empty filter beeps and changes nothing. Ctrl Y on an empty filter still
  // refilters, without a beep.
  if (f.empty()) {
    if (!all) H_BEEPKEY();
    if (!all) return;
  }
  f.resize(all || f.empty() ? 0 : f.size() - 1);
  ref_at(*c, FC_FTEXT) = xb::Value(f);
  filter_changed(w);
  paint_filter_row(w);
}

bool filter_key(const Window& w, int key) {
  // Without a filter row every key here falls through, and the run loop beeps for it.
  if (!st(w, FS_FILTERROW)) return false;
  const xb::Value* c = column_at(w, current_column(w));
  switch (key) {
    case con::K_CTRL_LEFT: move_column(w, -1); return true;
    case con::K_CTRL_RIGHT: move_column(w, 1); return true;
    case con::K_CTRL_Y: if (c) backspace(w, true); return true;
    case con::K_BS: if (c) backspace(w, false); return true;
    case kCtrlT: browse_sum(w, false); return true;
    case con::K_ALT_T: browse_sum(w, true); return true;
    default: break;
  }
  if (!c || !printable(*c, key)) return false;
  type_chars(w, key);
  return true;
}

// Where the table's own filter changed since the last run, start again
// from the first record.
void check_table_filter(const Window& w, dbf::Table& t) {
  // The last seen table filter is kept in the state array, so a changed filter is noticed on the
  // next run.
  const std::string now = t.filter_text();
  if (text(w.slot(W_STATE), FS_TABLEFILTER) == now) return;
  ref_at(w.slot(W_STATE), FS_TABLEFILTER) = xb::Value(now);
  set_st(w, FS_JUMP, -1);
}

// A W_STABLE slot that is not logical counts as unsettled.
bool settled(const Window& w) {
  return w.slot(W_STABLE).is_logical() && w.slot(W_STABLE).logical() && !st(w, FS_JUMP) && !st(w, FS_PAGES) &&
         !st(w, FS_LINES);
}

// The filter text of a "C" column formatted by its picture position by
// position ("!" upper case; a picture function such as "@!" applies to
// every position); other characters stay as typed.
std::string as_pictured(const xb::Value& c, const std::string& typed) {
  const std::string pic = text(c, FC_PICTURE);
  // Everything is upper-cased only when the function part before the first space holds '!'.
  // Otherwise only positions whose mask character is '!' are: with mask "!X!", typing "abc" gives
  // "AbC".
  const bool all_upper = pic.size() > 1 && pic[0] == '@' && pic.substr(0, pic.find(' ')).find('!') != std::string::npos;
  const std::string mask = pic.empty() || pic[0] != '@' ? pic : pic.substr(std::min(pic.size(), pic.find(' ') + 1));
  std::string out = typed;
  for (size_t k = 0; k < out.size(); ++k)
    if (all_upper || (k < mask.size() && mask[k] == '!'))
      out[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[k])));
  return out;
}

// With a menu bar: Left and Right move the bar, Enter accepts.
bool menu_key(const Window& w, int key, xb::Value& result) {
  if (!st(w, FS_MENU)) return false;
  // Left and Right end the run with nil. Inside H_FILEMENU the key is then handed to the bar.
  if (key == con::K_LEFT || key == con::K_RIGHT) return result = xb::Value(), true;
  if (key == con::K_ENTER) {
    HF_STABILIZE(w, true);
    return result = xb::Value(true), true;
  }
  return false;
}

// A key kept by an interrupted scan is served first. Otherwise the keyboard is polled in short
// waits, with the area selected again after each wait. Idle passes follow a drag and continue
// stabilising, which may itself catch a key.
int read_key(const Window& w, AreaScope& area) {
  if (const int pending = take_pending_key()) {
    w.set(W_LASTKEY, xb::Value::num(pending));
    return pending;
  }
  for (;;) {
    const int key = kind::next_key(w, 0.03);
    area.reenter();
    if (key != 0) return key;
    if (H_MLEFTDOWN()) mouse_drag(w);
    if (!settled(w) && area.table()) stabilize(w, true, true);
    if (const int pending = take_pending_key()) return pending;
  }
}

}  // namespace

int browse::filter_limit(const Window& w, int n, const xb::Value& c) {
  // For the index column with a string value, the limit is that value's length; otherwise it is
  // the heading's length, so a heading "Nume" allows 4 characters.
  if (n == st(w, FS_INDEXCOL)) {
    const xb::Value v = column_value(c);
    if (v.deref().is_string()) return static_cast<int>(v.deref().str().size());
  }
  return static_cast<int>(text(c, FC_HEADING).size());
}

bool browse::printable(const xb::Value& c, int key) {
  // Printable means codes 32 to 127, or up to 255 when the picture holds "@x".
  const int top = text(c, FC_PICTURE).find("@x") != std::string::npos ? 255 : 127;
  return key >= 32 && key <= top;
}

// Keys read while a scan polls the keyboard.
bool browse::key_interrupts(const Window& w, int key) {
  // While no-break is on, only Esc stops a scan. Ctrl N turns no-break off, and any other key
  // beeps.
  if (st(w, FS_NOBREAK)) {
    if (key == kCtrlN) return set_st(w, FS_NOBREAK, 0), false;
    if (key == con::K_ESC) return true;
    return H_BEEPKEY(), false;
  }
  const xb::Value* c = column_at(w, current_column(w));
  const bool has_text = c && !text(*c, FC_FTEXT).empty();
  // poll has already taken this key, so keys answered false are not read again. Up, Down and Ctrl
  // N therefore act here while the scan goes on.
  switch (key) {
    // Home and End stop the scan only when they ask for a jump other than the one pending.
    case con::K_HOME: return st(w, FS_JUMP) != -1;
    case con::K_END: return st(w, FS_JUMP) != 1;
    case con::K_UP: return add_pending(w, FS_LINES, -1), false;
    case con::K_DOWN: return add_pending(w, FS_LINES, 1), false;
    case kCtrlN: return set_st(w, FS_NOBREAK, 1), false;
    case con::K_MOUSEMOVE: return false;
    case con::K_PGDN: case con::K_PGUP: case kCtrlL: case con::K_CTRL_LEFT: case con::K_CTRL_RIGHT: return true;
    case con::K_LEFT: case con::K_RIGHT: if (st(w, FS_MENU)) return true; break;
    case con::K_CTRL_Y: case con::K_BS: if (has_text) return true; break;
    default: break;
  }
  if (!kind::exit_key(w, key).is_nil() || H_MEVENT(key)) return true;
  // A printable key stops the scan only when it still fits in the filter.
  if (c && filterable(*c) && printable(*c, key) &&
      static_cast<int>(text(*c, FC_FTEXT).size()) < filter_limit(w, current_column(w), *c))
    return true;
  H_BEEPKEY();
  return false;
}

xb::Value RUNFILEWINDOW(const Window& w) {
  kind::HelpTopic topic(w, "wfscroll", w.has('K') || st(w, FS_MENU));
  // Without a table the run ends at once with false. Otherwise a current column that cannot be
  // selected gives way to the previous selectable one.
  AreaScope area(w, false);
  if (!area.table()) return xb::Value(false);
  check_table_filter(w, *area.table());
  paint_filter_row(w);
  if (const xb::Value* c = column_at(w, current_column(w)); c && !selectable(*c)) move_column(w, -1);
  kind::ButtonHover hover;
  for (;;) {
    area.reenter();
    if (!area.table()) return xb::Value(false);
    // Moves typed during a repaint are carried out before the next key.
    while (!settled(w) && !interrupted()) stabilize(w, true, true);
    paint_filter_row(w);
    const int key = read_key(w, area);
    xb::Value result;
    const MouseStep m = H_MEVENT(key) ? mouse_event(w, key, result) : MouseStep::NotMine;
    if (m == MouseStep::End) return result;
    if (m == MouseStep::Done) continue;
    if (key == con::K_MOUSEMOVE) {
      hover.moved(w);
      continue;
    }
    // Clicks off the data lines, and not over another window of the group, are dropped. The rest
    // go on to the exit keys.
    if (H_MEVENT(key) && data_line_under_mouse(w) == 0 && !kind::over_other_group_window(w)) continue;
    xb::Value exit = kind::exit_key(w, key);
    if (!exit.is_nil()) return kind::run_exit_key(w, exit);
    if (menu_key(w, key, result)) return result;
    if (navigation_key(w, key) || filter_key(w, key)) continue;
    if (key == 0 || H_MEVENT(key)) continue;
    H_BEEPKEY();
  }
}

}  // namespace vd
