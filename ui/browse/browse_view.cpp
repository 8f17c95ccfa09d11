// What a browse shows: the data lines, the filter row, the index filter
// column, and the pending moves carried out by stabilising.
#include <algorithm>

#include "platform/console/console.h"
#include "ui/browse/browse_internal.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/palette.h"

namespace vd {

using namespace browse;

namespace browse {

namespace {

con::Screen& screen() { return con::console().screen(); }
int data_row(const Window& w, int line) { return w.num(W_ORIGINROW) + 1 + line; }
int width(const Window& w) { return w.inner_width(); }

}  // namespace

// Clips text to the room left before the inner right edge: with origin column 10, width 30 and x
// 35, room is 5.
std::string inside(const Window& w, int x, const std::string& text) {
  const int room = w.num(W_ORIGINCOL) + width(w) - x;
  return room <= 0 ? std::string() : text.substr(0, static_cast<size_t>(room));
}

void clear_line(const Window& w, int line) {
  kind::put(data_row(w, line), w.num(W_ORIGINCOL), std::string(static_cast<size_t>(width(w)), ' '), C_NORMAL);
}

// Fills the whole line in the line's colour first, so the gaps take the highlight too. Before each
// visible column after the first, the cell to its left shows "*" for a deleted record and a blank
// otherwise.
void paint_line(const Window& w, dbf::Table& t, int line, bool hilite) {
  const int colour = hilite ? C_SELECTED : C_NORMAL;
  const int row = data_row(w, line), left = w.num(W_ORIGINCOL);
  kind::put(row, left, std::string(static_cast<size_t>(width(w)), ' '), colour);
  bool first_col = true;
  for (const xb::Value& c : columns(w)) {
    if (!visible(c)) continue;
    const int x = left + num(c, FC_POS);
    if (!first_col) kind::put(row, x - 1, inside(w, x - 1, t.deleted() ? "*" : " "), colour);
    first_col = false;
    kind::put(row, x, inside(w, x, column_text(c)), colour);
  }
  if (hilite) set_st(w, FS_HILITED, line);
}

// The record to show as current: the remembered one when it still
// passes, else its next passing neighbour (the previous one at the end).
bool settle(const Window& w, dbf::Table& t) {
  // A zero record number, a failed go_to or end of file falls back to the first passing record.
  const uint32_t r = static_cast<uint32_t>(st(w, FS_RECNO));
  if (r == 0 || !t.go_to(r).ok() || t.eof()) return first(w, t);
  // A record deleted since (its line still shows it) is gone where
  // deleted records are hidden.
  const bool gone = t.deleted() && xb::Runtime::current().settings().deleted;
  // The remembered record stays only if it is not hidden as deleted, lies inside the index range
  // and passes the filters; failing that, the next passing record is used, then the last one.
  if (!gone && !below_range(w, t) && !above_range(w, t) && passes(w)) return true;
  if (step(w, t, 1)) return true;
  return last(w, t);
}

namespace {

// The line the current record goes on when no move chose it: the line it
// had, lower down when rows above it would hide while lines below stay
// empty, so that a window everything fits in shows it from the first row
// and any other stays full.  t stays on the current record.
int filled_line(const Window& w, dbf::Table& t, int line, int lines) {
  const uint32_t current = t.recno();
  // Counts at most lines - 1 passing records on each side, so the cost is bounded by the window
  // height.
  const int above = -skip(w, t, -(lines - 1));
  (void)t.go_to(current);
  const int below = interrupted() ? 0 : skip(w, t, lines - 1);
  (void)t.go_to(current);
  return std::max(std::min(line, above + 1), std::min(above + 1, lines - below));
}

}  // namespace

void repaint(const Window& w, dbf::Table& t) {
  const int lines = st(w, FS_DATALINES);
  const bool any = settle(w, t);
  if (interrupted()) return;
  set_st(w, FS_HILITED, 0);
  if (!any) {
    for (int i = 1; i <= lines; ++i) clear_line(w, i);
    set_pos(w, FP_LINE, 0);
    set_st(w, FS_RECNO, 0);
    set_st(w, FS_KEEPLINE, 0);
    return;
  }
  const uint32_t current = t.recno();
  int want = std::clamp(pos(w, FP_LINE), 1, lines);
  // Without FS_KEEPLINE, the line is recomputed to fill the window; a move that set it keeps its
  // line.
  if (!st(w, FS_KEEPLINE)) want = filled_line(w, t, want, lines);
  if (interrupted()) return;
  // Walks back to the record for the top line; fewer records may exist, so the current record's
  // line becomes back + 1.
  const int back = -skip(w, t, -(want - 1));
  if (interrupted()) return (void)t.go_to(current);
  set_pos(w, FP_LINE, back + 1);
  set_st(w, FS_RECNO, static_cast<int>(current));
  int line = 1;
  for (bool more = true; line <= lines && more; ++line) {
    // Paints downward from the top record, highlighting the one whose number matches the current
    // record.
    paint_line(w, t, line, t.recno() == current);
    more = step(w, t, 1);
  }
  if (interrupted()) return (void)t.go_to(current);
  for (; line <= lines; ++line) clear_line(w, line);
  (void)t.go_to(current);
  // Cleared so that a later repaint with no move fills the window again.
  set_st(w, FS_KEEPLINE, 0);
}

void paint_filter_row(const Window& w) {
  if (!st(w, FS_FILTERROW)) return;
  // The filter row is two rows below the last data line; the row between them gets a separator
  // under each visible column.
  const int row = data_row(w, st(w, FS_DATALINES) + 2), left = w.num(W_ORIGINCOL);
  const int index_col = st(w, FS_INDEXCOL);
  const char mark = H_BOXSD() ? '\xFB' : '\x1E';
  // n counts hidden columns too, so it matches the numbering FS_INDEXCOL uses.
  int n = 0;
  for (const xb::Value& c : columns(w)) {
    ++n;
    if (!visible(c)) continue;
    const int x = left + num(c, FC_POS);
    const size_t len = text(c, FC_HEADING).size();
    const std::string typed = kind::fit(text(c, FC_FTEXT), static_cast<int>(len));
    kind::put(row, x, inside(w, x, typed), selectable(c) ? C_BRIGHT : C_LOCKED);
    // The index filter column's separator uses a different mark, chosen by H_BOXSD().
    screen().put(row - 1, x, inside(w, x, std::string(len, n == index_col ? mark : '\xC4')), palette_attr(C_BORDER));
  }
  const xb::Value* c = column_at(w, current_column(w));
  // Puts the cursor just after the current column's typed filter text.
  if (c) screen().set_cursor(row, left + num(*c, FC_POS) + static_cast<int>(text(*c, FC_FTEXT).size()));
}

// Moves the filter column forward (cyclically) to a selectable one, then
// picks the column whose filter text bounds the scan.
void choose_index_column(const Window& w) {
  xb::Array& cols = columns(w);
  const int count = static_cast<int>(cols.size());
  // max(count, 1) keeps the clamp bounds in order when there are no columns; FP_COLUMN becomes 0
  // when no column qualifies.
  int cur = std::clamp(pos(w, FP_COLUMN), 1, std::max(count, 1));
  int found = 0;
  for (int i = 0; i < count && !found; ++i) {
    const int n = (cur - 1 + i) % count + 1;
    if (selectable(cols[static_cast<size_t>(n - 1)]) && filterable(cols[static_cast<size_t>(n - 1)])) found = n;
  }
  set_pos(w, FP_COLUMN, found);
  if (!st(w, FS_FILTERROW) && !st(w, FS_HIDDENFILTER)) return set_st(w, FS_INDEXCOL, -1);
  const int order = pos(w, FP_ORDER);
  int candidate = 0;
  // Takes the first column with a positive FC_ORDER that matches FP_ORDER (any order when FP_ORDER
  // is not positive), but a match with typed text wins: with FP_ORDER 2, column 1 (order 2, no
  // text) and column 3 (order 2, text "AB"), column 3 is chosen.
  for (int n = 1; n <= count; ++n) {
    const xb::Value& c = cols[static_cast<size_t>(n - 1)];
    const int o = num(c, FC_ORDER);
    if (o <= 0 || (order > 0 && o != order)) continue;
    if (!candidate) candidate = n;
    if (!text(c, FC_FTEXT).empty()) { candidate = n; break; }
  }
  set_st(w, FS_INDEXCOL, candidate ? candidate : -1);
}

}  // namespace browse

// --- Stabilising ------------------------------------------------------------------------------

namespace {

// Declared ahead because do_pages calls it.
void pages(const Window& w, dbf::Table& t, int dir, int lines, int line);

void do_pages(const Window& w, dbf::Table& t, int dir) {
  const int lines = st(w, FS_DATALINES), line = pos(w, FP_LINE);
  if (line == 0) return H_BEEPKEY(), void();
  const uint32_t from = t.recno();
  pages(w, t, dir, lines, line);
  // An interrupted page move restores both the record and the line, since pages may have changed
  // FP_LINE.
  if (interrupted()) {
    (void)t.go_to(from);
    set_pos(w, FP_LINE, line);
  }
}

void pages(const Window& w, dbf::Table& t, int dir, int lines, int line) {
  if (dir > 0) {
    if (!step(w, t, 1)) {
      if (line == lines && lines > 1) set_pos(w, FP_LINE, lines - 1);
      else H_BEEPKEY(), set_st(w, FS_LINES, 0);
      return;
    }
    const int want = lines - line + 1, moved = 1 + skip(w, t, want - 1);
    set_pos(w, FP_LINE, moved == want ? 1 : line + moved);
  } else {
    if (!step(w, t, -1)) {
      if (line == 1) H_BEEPKEY();
      return set_st(w, FS_LINES, 0);
    }
    const int to_top = line - 1;
    skip(w, t, -(to_top + lines - 2));
    set_pos(w, FP_LINE, 1);
  }
  // FS_RECNO follows the table to the new current record.
  set_st(w, FS_RECNO, static_cast<int>(t.recno()));
}

void do_line(const Window& w, dbf::Table& t, int dir) {
  const int lines = st(w, FS_DATALINES), line = pos(w, FP_LINE);
  // An empty browse beeps and drops the pending line moves.
  if (line == 0) return H_BEEPKEY(), set_st(w, FS_LINES, 0);
  if (!step(w, t, dir)) {
    if (interrupted()) return;
    // Down on the last line of a multi-line window with nothing below only moves the line up, so
    // the next repaint shows the last record above an empty line.
    if (dir > 0 && line == lines && lines > 1) return set_pos(w, FP_LINE, lines - 1);
    H_BEEPKEY();
    return set_st(w, FS_LINES, 0);
  }
  // At an edge the line stays clamped, and the repaint scrolls the rows instead.
  set_pos(w, FP_LINE, std::clamp(line + dir, 1, lines));
  set_st(w, FS_RECNO, static_cast<int>(t.recno()));
}

void go_to_current(const Window& w, dbf::Table& t) {
  const uint32_t r = static_cast<uint32_t>(st(w, FS_RECNO));
  // A zero FS_RECNO leaves the table where it is.
  if (r) (void)t.go_to(r);
}

}  // namespace

void HF_HOME(const Window& w, bool in_area, bool no_stab) {
  AreaScope area(w, in_area);
  if (!area.table()) return;
  const bool any = first(w, *area.table());
  if (interrupted()) return;
  set_st(w, FS_RECNO, any ? static_cast<int>(area.table()->recno()) : 0);
  set_pos(w, FP_LINE, any ? 1 : 0);
  for (FwState s : {FS_JUMP, FS_PAGES, FS_LINES}) set_st(w, s, 0);
  set_st(w, FS_KEEPLINE, 1);
  w.set(W_STABLE, xb::Value(false));
  if (!no_stab) HF_STABILIZE(w, true);
}

void HF_END(const Window& w, bool in_area, bool no_stab) {
  AreaScope area(w, in_area);
  if (!area.table()) return;
  const bool any = last(w, *area.table());
  if (interrupted()) return;
  set_st(w, FS_RECNO, any ? static_cast<int>(area.table()->recno()) : 0);
  set_pos(w, FP_LINE, any ? std::max(st(w, FS_DATALINES) - 1, 1) : 0);
  for (FwState s : {FS_JUMP, FS_PAGES, FS_LINES}) set_st(w, s, 0);
  set_st(w, FS_KEEPLINE, 1);
  w.set(W_STABLE, xb::Value(false));
  if (!no_stab) HF_STABILIZE(w, true);
}

// Carries out the pending moves; a key that stops a scan leaves the rest
// pending and the browse unstable.
void browse::stabilize(const Window& w, bool in_area, bool poll) {
  AreaScope area(w, in_area);
  dbf::Table* t = area.table();
  if (!t) return;
  ScanScope scan(w, poll);
  // After an interrupted scan, marks the browse unstable and returns the table to FS_RECNO,
  // leaving the remaining moves pending.
  auto stopped = [&] {
    if (!interrupted()) return false;
    w.set(W_STABLE, xb::Value(false));
    go_to_current(w, *t);
    return true;
  };
  // The line a key moved to stays, even where it leaves rows hidden
  // (End's empty last line, a page down to the last rows).
  if (st(w, FS_JUMP) || st(w, FS_PAGES) || st(w, FS_LINES)) set_st(w, FS_KEEPLINE, 1);
  // Moves typed after Home or End count from the record it reaches.
  if (const int jump = st(w, FS_JUMP)) {
    // HF_HOME and HF_END clear the pending counts, so the saved counts are added back to any
    // queued while they ran.
    const int pages = st(w, FS_PAGES), lines = st(w, FS_LINES);
    (jump < 0 ? HF_HOME : HF_END)(w, true, true);
    if (stopped()) return;
    set_st(w, FS_PAGES, pages + st(w, FS_PAGES));
    set_st(w, FS_LINES, lines + st(w, FS_LINES));
  }
  go_to_current(w, *t);
  for (int p = st(w, FS_PAGES); p != 0; p -= (p > 0 ? 1 : -1)) {
    // FS_PAGES is written before each page, so an interrupt leaves the rest of the count pending.
    set_st(w, FS_PAGES, p);
    do_pages(w, *t, p > 0 ? 1 : -1);
    if (stopped()) return;
    w.set(W_STABLE, xb::Value(false));
  }
  set_st(w, FS_PAGES, 0);
  // Line moves read the keys typed meanwhile, which may add more.
  for (int l = st(w, FS_LINES); l != 0; l = st(w, FS_LINES)) {
    do_line(w, *t, l > 0 ? 1 : -1);
    if (stopped()) return;
    // Steps the stored count, not l, toward zero, so moves added during do_line survive the next
    // read.
    if (st(w, FS_LINES) != 0) set_st(w, FS_LINES, st(w, FS_LINES) - (l > 0 ? 1 : -1));
    w.set(W_STABLE, xb::Value(false));
  }
  // Only a move or a refresh sets W_STABLE false, and only then is the window repainted.
  if (!w.slot(W_STABLE).is_logical() || !w.slot(W_STABLE).logical()) repaint(w, *t);
  if (stopped()) return;
  w.set(W_STABLE, xb::Value(true));
  paint_filter_row(w);
  go_to_current(w, *t);
}

void HF_STABILIZE(const Window& w, bool in_area) { browse::stabilize(w, in_area, false); }

// If the given record no longer passes or is out of range, settle shows its next passing neighbour
// instead.
void HF_REFRPOS(const Window& w, uint32_t recno, bool in_area) {
  set_st(w, FS_RECNO, static_cast<int>(recno));
  w.set(W_STABLE, xb::Value(false));
  HF_STABILIZE(w, in_area);
}

void HF_REFRCURRENT(const Window& w, bool in_area) {
  w.set(W_STABLE, xb::Value(false));
  HF_STABILIZE(w, in_area);
}

void HF_UP(const Window& w, bool in_area) {
  set_st(w, FS_LINES, st(w, FS_LINES) - 1);
  HF_STABILIZE(w, in_area);
}

void HF_DOWN(const Window& w, bool in_area) {
  set_st(w, FS_LINES, st(w, FS_LINES) + 1);
  HF_STABILIZE(w, in_area);
}

// Moves the table only; FS_RECNO, the line and the display are left unchanged.
bool HF_GOTOP(const Window& w, bool in_area) {
  AreaScope area(w, in_area);
  ScanScope scan(w, false);
  return area.table() && first(w, *area.table());
}

bool HF_GOBOTTOM(const Window& w, bool in_area) {
  AreaScope area(w, in_area);
  ScanScope scan(w, false);
  return area.table() && last(w, *area.table());
}

int HF_SKIP(int records, const Window& w, bool in_area) {
  AreaScope area(w, in_area);
  return area.table() ? skip(w, *area.table(), records) : 0;
}

bool HF_BOF(const Window& w, bool in_area) {
  // Without a table the browse counts as being at both ends.
  AreaScope area(w, in_area);
  return !area.table() || below_range(w, *area.table());
}

bool HF_EOF(const Window& w, bool in_area) {
  AreaScope area(w, in_area);
  return !area.table() || above_range(w, *area.table());
}

bool HF_FILTER(const Window& w, bool poll) {
  ScanScope scan(w, poll);
  // passes also calls note_record with the result and returns false once a key has stopped the
  // scan.
  const bool ok = passes(w);
  return ok;
}

void HF_HILITE(const Window& w, bool in_area, int line) {
  AreaScope area(w, in_area);
  if (area.table() && line > 0) paint_line(w, *area.table(), line, true);
}

void HF_DEHILITE(const Window& w, bool in_area, int line) {
  AreaScope area(w, in_area);
  if (area.table() && line > 0) paint_line(w, *area.table(), line, false);
}

// Gives 0 when no line is current, whatever FS_RECNO still holds.
uint32_t browse_recno(const Window& w) { return pos(w, FP_LINE) ? static_cast<uint32_t>(st(w, FS_RECNO)) : 0; }
int browse_line(const Window& w) { return pos(w, FP_LINE); }

}  // namespace vd

namespace vd {

namespace {

// How many live records of the group come before the current one in order
// 1 (nullopt: more than limit, or not in the group); t stays on it.
std::optional<int> records_before(dbf::Table* t, const std::string& key, int limit) {
  if (!t || t->eof()) return std::nullopt;
  const uint32_t at = t->recno();
  const int order = t->order();
  int n = 0;
  bool found = false;
  (void)t->set_order(1);
  // Seeks the key in order 1 and counts live records whose order-1 key begins with it until the
  // saved record is reached. Keys AB1 (live), AB2 (deleted), then AB3 as the current record give
  // 1.
  for (dbf::Status s = t->seek(xb::Value(key), true); s.ok() && !t->eof() && n <= limit; s = t->skip(1)) {
    std::string k;
    if (!t->order_key(1, &k).ok() || k.compare(0, key.size(), key) != 0) break;
    if (t->recno() == at) {
      found = true;
      break;
    }
    if (!t->deleted()) ++n;
  }
  (void)t->set_order(order);
  (void)t->go_to(at);
  return found ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

void HF_SHOWINGROUP(const Window& w, dbf::Table* t, const std::string& key) {
  if (!t) return;
  // rows is the window height less three; a group with at least that many records before the
  // current one is refreshed in place.
  const int rows = static_cast<int>(w.num(W_BOTTOM) - w.num(W_TOP)) - 3;
  const std::optional<int> before = records_before(t, key, rows);
  if (!before || *before >= rows) {
    // A deleted record or end of file falls back to a refresh of the current record.
    if (!t->eof() && !t->deleted()) HF_REFRPOS(w, t->recno(), false);
    else HF_REFRCURRENT(w, false);
    return;
  }
  // Puts the group's first record on the top line, then moves down once per record before it, so
  // the current record lands on line before + 1.
  HF_HOME(w, false);
  for (int i = 0; i < *before; ++i) HF_DOWN(w, false);
}

}  // namespace vd
