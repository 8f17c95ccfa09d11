// Building a browse: the column record, the layout, the frame and
// headings, the data lines and the filter row.
#include <algorithm>

#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/browse/browse_internal.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

using namespace browse;

namespace {

// True when the dereferenced value is nil or passes the given type test, so an optional parameter
// may be left out. For example, nil_or(picture, &V::is_string) accepts either nil or a string.
bool nil_or(const xb::Value& v, bool (xb::Value::*is)() const) { return v.deref().is_nil() || (v.deref().*is)(); }

con::Screen& screen() { return con::console().screen(); }

// Screen row of contents row n, and column of a column offset.
int row_of(const Window& w, int n) { return w.num(W_ORIGINROW) + n; }
// Offsets are relative to the window's origin column, so offset 0 is the first contents column.
int col_of(const Window& w, int offset) { return w.num(W_ORIGINCOL) + offset; }
int contents_width(const Window& w) { return w.inner_width(); }

// Places the visible columns; returns the total width.
int place_columns(xb::Array& cols) {
  // The offset grows by each heading's length plus one, leaving a gap column for the separator.
  // Width stops at the end of the last heading, so no trailing gap is counted. Example: headings
  // "Name" and "Size" get positions 0 and 5, giving a width of 9.
  int offset = 0, width = 0;
  for (xb::Value& c : cols) {
    // Hidden columns are reset to position 0 rather than keeping a stale position from an earlier
    // layout.
    ref_at(c, FC_POS) = xb::Value::num(visible(c) ? offset : 0);
    if (!visible(c)) continue;
    const int len = static_cast<int>(text(c, FC_HEADING).size());
    width = offset + len;
    offset += len + 1;
  }
  return width;
}

// The filter row exists when a visible column can be filtered; visible
// columns without a filter keep no text.
void set_filter_flags(const Window& w) {
  bool row = false, hidden = false;
  for (xb::Value& c : columns(w)) {
    if (visible(c) && filterable(c)) row = true;
    if (visible(c) && !filterable(c)) ref_at(c, FC_FTEXT) = xb::Value("");
    if (!visible(c) && filterable(c)) hidden = true;
  }
  set_st(w, FS_FILTERROW, row ? 1 : 0);
  // FS_HIDDENFILTER is set only when no visible column can be filtered but a hidden one could. The
  // two flags are therefore never both 1.
  set_st(w, FS_HIDDENFILTER, !row && hidden ? 1 : 0);
}

// Puts a separator on the heading row and a junction on the rule below it, one column left of each
// visible column after the first. That is the gap left by place_columns. With a filter row, the
// same marks are repeated two rows after the data lines.
void draw_separators(const Window& w) {
  const int lines = st(w, FS_DATALINES);
  const bool filters = st(w, FS_FILTERROW) != 0;
  const int frame = palette_attr(C_BORDER);
  bool first_col = true;
  for (const xb::Value& c : columns(w)) {
    if (!visible(c)) continue;
    if (first_col) { first_col = false; continue; }
    const int x = col_of(w, num(c, FC_POS) - 1);
    // Stops at the first separator that falls outside the window. This relies on place_columns
    // having placed the columns left to right.
    if (inside(w, x, " ").empty()) break;
    screen().put(row_of(w, 0), x, "\xB3", frame);
    screen().put(row_of(w, 1), x, "\xC1", frame);
    if (filters) {
      screen().put(row_of(w, lines + 2), x, "\xC2", frame);
      screen().put(row_of(w, lines + 3), x, "\xB3", frame);
    }
  }
}

void draw_headings(const Window& w) {
  const int width = contents_width(w);
  // Blanks the whole heading row first, so text from a wider earlier layout cannot remain.
  // Headings are then clipped to the window by inside.
  kind::put(row_of(w, 0), col_of(w, 0), std::string(static_cast<size_t>(width), ' '), C_BRIGHT);
  for (const xb::Value& c : columns(w)) {
    if (!visible(c)) continue;
    const int x = col_of(w, num(c, FC_POS));
    kind::put(row_of(w, 0), x, inside(w, x, text(c, FC_HEADING)), C_BRIGHT);
  }
  const std::string rule(static_cast<size_t>(width), '\xC4');
  screen().put(row_of(w, 1), col_of(w, 0), rule, palette_attr(C_BORDER));
  // Row 0 holds the headings, row 1 the rule, and rows 2 to lines+1 the data. This rule at lines+2
  // closes the data area, and the filter row follows at lines+3.
  if (st(w, FS_FILTERROW)) screen().put(row_of(w, st(w, FS_DATALINES) + 2), col_of(w, 0), rule, palette_attr(C_BORDER));
  // Separators are drawn last so that their junctions overwrite the rules just drawn.
  draw_separators(w);
}

// Creation hook stored in W_CREATE2. It draws the fixed parts and registers mouse zones. The
// bottom text is set only when H_MPRESENT is false. The window is then marked unstable and
// stabilized.
xb::Value draw_browse(const Window& w) {
  draw_headings(w);
  add_zones(w);
  if (!H_MPRESENT()) w.set(W_BOTTOMROW, xb::Value(bottom_text(w)));
  w.set(W_STABLE, xb::Value(false));
  HF_STABILIZE(w, false);
  return {};
}

// Wraps fn as a key action that runs only when the active window is of kind 'f'. With any other
// active window the key does nothing.
xb::Value on_active(void (*fn)(const Window&)) {
  return native_block([fn](xb::Runtime&, std::span<xb::Value>) {
    const Window a = H_ACTWINDOW();
    if (a && a.kind() == 'f') fn(a);
    return xb::Value();
  });
}

}  // namespace

xb::Value H_NEWFCOLUMN(const xb::Value& heading, const xb::Value& value, const xb::Value& picture,
                       const xb::Value& options, const xb::Value& filter, const xb::Value& ftext,
                       const xb::Value& order, const xb::Value& fhelp, const xb::Value& extra) {
  using V = xb::Value;
  // Heading must be a string and value a block; every other parameter may also be nil. A type
  // mismatch ends through H_END with code 2.
  const bool ok = heading.deref().is_string() && value.deref().is_block() && nil_or(picture, &V::is_string) &&
                  nil_or(options, &V::is_string) && nil_or(filter, &V::is_block) && nil_or(ftext, &V::is_string) &&
                  nil_or(order, &V::is_number) && nil_or(fhelp, &V::is_block);
  if (!ok) H_END(2, "Parametrii obiectului FColumn incorecti");
  auto or_empty = [](const V& v) { return v.deref().is_nil() ? V("") : v.deref(); };
  // Nil picture, options and ftext become empty strings, while filter, order and fhelp keep nil.
  // The ninth slot starts at 0.
  return V::array({heading.deref(), value.deref(), or_empty(picture), or_empty(options), filter.deref(),
                   or_empty(ftext), order.deref(), fhelp.deref(), V::num(0), extra.deref()});
}

Window H_NEWFILEWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                       const xb::Value& title, const xb::Value& palette, const xb::Value& cols,
                       const xb::Value& position) {
  const con::Screen& scr = screen();
  top = window_coord(top), left = window_coord(left), bottom = window_coord(bottom), right = window_coord(right);
  xb::Value items = cols.deref().is_array() ? cols.deref() : xb::Value::array();
  // Two is added to the columns' total width for the columns on either side of the contents.
  const int width = place_columns(items.arr()) + 2;
  const int t = top.value_or(1);
  // A left edge past the screen would put the right edge before it.
  const int l = left ? std::min(*left, scr.max_col()) : std::max((scr.cols() - width + 1) / 2, 0);
  const int b = bottom.value_or(scr.max_row() - 2);
  // An absent right edge counts as 0, so the window takes just the width the columns need. The
  // right edge is then clamped to the screen.
  const int r = std::min(std::max(right.value_or(0), l + width - 1), scr.max_col());
  xb::Value params = position.deref().is_array() ? position.deref() : xb::Value::array();
  params.arr().resize(std::max<size_t>(params.arr().size(), 4));
  Window w = H_NEWWINDOW(kind::with_kind(type, 'f'), t, l, b, r, title, palette, items, params,
                         kind::window_block(RUNFILEWINDOW, "{|w| RUNFILEWINDOW(w)}"));
  w.set(W_STATE, xb::Value::array(FS_SLOTS));
  set_filter_flags(w);
  // Three rows are fixed, and two more each are taken by a filter row and by a title. Example: t=1
  // and b=22 with both give 22-1-3-2-2 = 14 data lines. The count never drops below 1.
  const int lines = b - t - 3 - (st(w, FS_FILTERROW) ? 2 : 0) - (kind::title_text(title).empty() ? 0 : 2);
  set_st(w, FS_DATALINES, std::max(lines, 1));
  for (FwState s : {FS_MENU, FS_JUMP, FS_PAGES, FS_LINES, FS_NOBREAK, FS_RECNO, FS_HILITED, FS_KEEPLINE}) set_st(w, s, 0);
  kind::set_exit_key(w, 27, "Esc        - Revenire fara selectie", xb::Value(false));
  kind::set_func_key_action(w, con::K_SH_F1, "Shift F1   - Ajutor documentatie si taste", on_active(help_pages));
  kind::set_func_key_action(w, con::K_F1, "F1         - Ajutor filtre", on_active(filter_help));
  w.set(W_CREATE2, kind::window_block(draw_browse));
  {
    AreaScope area(w, false);
    dbf::Table* table = area.table();
    // The table may be null when the area has no table open. The record number and order are then
    // left untouched.
    set_pos(w, FP_LINE, std::max(pos(w, FP_LINE), 1));
    if (table) set_st(w, FS_RECNO, static_cast<int>(table->recno()));
    if (table) set_pos(w, FP_ORDER, table->order());
    // Without a table FS_TABLEFILTER stays numeric 0; with one it holds the table's filter text.
    set_st(w, FS_TABLEFILTER, 0);
    if (table) ref_at(w.slot(W_STATE), FS_TABLEFILTER) = xb::Value(table->filter_text());
  }
  choose_index_column(w);
  // The cursor starts on row 1 when a filter row exists, otherwise on row 0.
  w.set(W_CURSOR, xb::Value::num(st(w, FS_FILTERROW) ? 1 : 0));
  return w;
}

}  // namespace vd
