// List windows: columns, layout, painting and the moves of the current row.
#include "ui/browse/list.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "platform/xbase/transform.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list_internal.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

namespace {

// Reads the 1-based element i, dereferenced; anything that is not an array, or an array shorter
// than i, yields one shared nil, so callers can test the type without a bounds check.
const xb::Value& slot_of(const xb::Value& array, size_t i) {
  static const xb::Value nil;
  const xb::Value& a = array.deref();
  return a.is_array() && a.arr().size() >= i ? a.arr()[i - 1].deref() : nil;
}

}  // namespace

namespace list {

// An absent or non-array item list reads as no columns.
const xb::Array& columns(const Window& w) {
  static const xb::Array none;
  const xb::Value& items = w.slot(W_ITEMS).deref();
  return items.is_array() ? items.arr() : none;
}

// A text heading's length is the width; a numeric heading is the width itself, with negatives
// taken as 0; any other heading is 0 wide.
int column_width(const xb::Value& column) {
  const xb::Value& h = slot_of(column, LC_HEADING);
  if (h.is_string()) return static_cast<int>(h.str().size());
  return h.is_number() ? std::max(static_cast<int>(h.n()), 0) : 0;
}

// Only when some column has a text heading are the heading lines drawn and room left for them.
bool text_headings(const Window& w) {
  for (const xb::Value& c : columns(w))
    if (slot_of(c, LC_HEADING).is_string()) return true;
  return false;
}

// xState slots 2 and 3 hold the first list line's screen row and the contents' left column.
int first_row(const Window& w) { return kind::num_at(w.slot(W_STATE), 2); }
int contents_left(const Window& w) { return kind::num_at(w.slot(W_STATE), 3); }
// The contents run up to the right border column, and an unframed window owns that column as well;
// e.g. contents_left 11 and right 30 give 19 columns framed and 20 unframed.
int contents_width(const Window& w) {
  return w.num(W_RIGHT) - contents_left(w) + (w.framed() ? 0 : 1);
}

void set_pos(const Window& w, int row, int line) {
  kind::set_at(w.slot(W_PARAMS), LP_ROW, xb::Value::num(row));
  kind::set_at(w.slot(W_PARAMS), LP_LINE, xb::Value::num(line));
}

std::string cell_text(const xb::Value& column, int row) {
  xb::Runtime& rt = xb::Runtime::current();
  // The column's value block is called with the row number.
  xb::Value v = eval_action(slot_of(column, LC_VALUE), {xb::Value::num(row)});
  const xb::Value& pic = slot_of(column, LC_PICTURE);
  // A non-empty picture formats any non-nil value; otherwise strings show as they are and other
  // values in their default display form.
  if (pic.is_string() && !pic.str().empty() && !v.is_nil()) return xb::transform(v, pic.str(), rt.settings());
  return v.is_string() ? v.str() : xb::display(v, rt.settings());
}

// Activates a created window for the length of a call when no other
// window is active, and deactivates it again afterwards.
ActiveFor::ActiveFor(const Window& w) {
  // Only a created window, and only while no window at all is active, is activated here;
  // activated_ tells the destructor to undo it.
  if (w.life() == kWinCreated && !H_ACTWINDOW()) {
    H_ACTWINDOW(w);
    activated_ = true;
  }
}

ActiveFor::~ActiveFor() {
  if (activated_) H_DEACTWINDOW();
}

}  // namespace list

using namespace list;

ListPos list_pos(const Window& w) {
  const xb::Value& p = w.slot(W_PARAMS);
  return {kind::num_at(p, LP_ROW), kind::num_at(p, LP_LINE), kind::num_at(p, LP_COUNT)};
}

int list_visible(const Window& w) { return kind::num_at(w.slot(W_STATE), 1); }

xb::Value H_NEWLCOLUMN(const xb::Value& heading, const xb::Value& value, const xb::Value& picture) {
  return xb::Value::array({heading, value, picture, xb::Value::num(0)});
}

// --- Painting --------------------------------------------------------------------------------

void HL_PUTLINE(const Window& w, int line, int row) {
  // Lines outside 1..visible are ignored, so callers may pass any line number.
  if (!w || line < 1 || line > list_visible(w)) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  // The count test keeps row 0 of an empty list from being highlighted.
  const int colour = row == p.row && p.count > 0 ? C_SELECTED : C_NORMAL;
  const int y = first_row(w) + line - 1, x = contents_left(w), width = contents_width(w);
  // The whole line is blanked in its colour first, so a row outside 1..count leaves a blank line.
  kind::put(y, x, std::string(static_cast<size_t>(std::max(width, 0)), ' '), colour);
  if (row < 1 || row > p.count) return;
  for (const xb::Value& c : columns(w)) {
    const int pos = kind::num_at(c, LC_POS);
    // A column cut by the right edge shows only what fits; one starting at or beyond the edge is
    // skipped.
    const int room = std::min(column_width(c), width - pos);
    if (room > 0) kind::put(y, x + pos, kind::fit(cell_text(c, row), room), colour);
  }
}

void HL_REFRALL(const Window& w) {
  if (!w) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  const int top = std::max(p.row - p.line + 1, 1);
  for (int line = 1; line <= list_visible(w); ++line) HL_PUTLINE(w, line, top + line - 1);
}

// --- Moves -----------------------------------------------------------------------------------

namespace {

// Moves the highlight within the window, repainting the two lines.
void move_line(const Window& w, int row, int line) {
  const ListPos p = list_pos(w);
  // The old position is read before the new one is stored, so both the line left and the line
  // entered get repainted.
  set_pos(w, row, line);
  HL_PUTLINE(w, p.line, p.row);
  HL_PUTLINE(w, line, row);
}

// Sets the position and repaints everything (the rows scroll).
void jump(const Window& w, int row, int line) {
  set_pos(w, row, std::clamp(line, std::min(row, 1), std::max(list_visible(w), 1)));
  HL_REFRALL(w);
}

}  // namespace

void HL_UP(const Window& w) {
  if (!w) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  if (p.row <= 1) H_BEEPKEY();
  else if (p.line > 1) move_line(w, p.row - 1, p.line - 1);
  else jump(w, p.row - 1, 1);
}

void HL_DOWN(const Window& w) {
  if (!w) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  const int visible = list_visible(w);
  // Inside the window only two lines repaint; on the bottom line the list scrolls. At the last row
  // sitting on the bottom line of a window taller than one line, the row moves up a line and
  // leaves an empty line beneath it; otherwise the move beeps.
  if (p.row < p.count && p.line < visible) move_line(w, p.row + 1, p.line + 1);
  else if (p.row < p.count) jump(w, p.row + 1, p.line);
  else if (p.count > 0 && p.line == visible && visible > 1) jump(w, p.row, p.line - 1);
  else H_BEEPKEY();
}

void HL_HOME(const Window& w) {
  if (!w) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  if (p.count == 0 || (p.row == 1 && p.line == 1)) H_BEEPKEY();
  else jump(w, 1, 1);
}

void HL_END(const Window& w) {
  if (!w) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  const int visible = list_visible(w), top = std::max(p.row - p.line + 1, 1);
  if (p.count == 0 || p.row == p.count) {
    H_BEEPKEY();
    return;
  }
  if (p.count - top + 1 <= visible) jump(w, p.count, p.count - top + 1);
  else jump(w, p.count, std::max(visible - 1, 1));
}

void HL_PGUP(const Window& w) {
  if (!w) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  const int top = std::max(p.row - p.line + 1, 1);
  if (p.row <= 1) H_BEEPKEY();
  else if (top == 1) jump(w, 1, 1);
  else jump(w, std::max(top - list_visible(w), 1), 1);
}

void HL_PGDN(const Window& w) {
  if (!w) return;
  ActiveFor active(w);
  const ListPos p = list_pos(w);
  const int visible = list_visible(w), top = std::max(p.row - p.line + 1, 1);
  const int last_shown = top + visible - 1;
  if (p.count == 0 || p.row == p.count) H_BEEPKEY();
  else if (p.count <= last_shown) jump(w, p.count, p.count - top + 1);
  else if (p.count < last_shown + visible) jump(w, p.count, p.count - last_shown);
  else if (p.count == last_shown + visible) jump(w, p.count, std::max(visible - 1, 1));
  else jump(w, last_shown + 1, 1);
}

}  // namespace vd
