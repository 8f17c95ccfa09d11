// Creating list windows: the layout of the columns, the frame's junctions,
// the headings, the mouse zones and the bottom-row text.
#include <algorithm>

#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/browse/list_internal.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd::list {

namespace {

con::Screen& screen() { return con::console().screen(); }

// Places the columns one after another with one separator column; the
// result is the total width (the offset after the last column).
int place_columns(const xb::Value& cols) {
  int pos = 0;
  if (!cols.deref().is_array()) return 0;
  for (const xb::Value& c : cols.deref().arr()) {
    if (!c.deref().is_array() || c.deref().arr().size() < LC_POS) continue;
    kind::set_at(c.deref(), LC_POS, xb::Value::num(pos));
    pos += column_width(c) + 1;
  }
  return pos;
}

// Out-of-range positions are corrected against the rows and the lines;
// the current row then goes lower down when rows above it would hide
// while lines below stay empty, so that a list everything fits in shows
// from its first row and any other fills the window.
xb::Value corrected_pos(const xb::Value& given, int visible) {
  int count = std::max(kind::num_at(given, LP_COUNT), 0);
  int row = given.deref().is_array() && kind::num_at(given, LP_ROW) > 0 ? kind::num_at(given, LP_ROW)
                                                                       : std::min(1, count);
  row = std::min(row, count);
  const int lines = std::max(visible, 1);
  int line = std::clamp(kind::num_at(given, LP_LINE), std::min(row, 1), std::min(row, lines));
  if (row > 0) line = std::max(line, std::min(row, lines - (count - row)));
  return xb::Value::array({xb::Value::num(row), xb::Value::num(line), xb::Value::num(count)});
}

std::string bottom_text(const Window& w) {
  std::string s;
  if (H_ISFUNCKEY(w, -10)) s += "Shift F1-ajutor, ";
  if (H_ISFUNCKEY(w, -9)) s += "F10-meniu, ";
  if (H_ISEXITKEY(w, 13)) s += "ENTER-acceptare, ";
  if (H_ISEXITKEY(w, 27)) s += "ESC-revenire";
  return s;
}

// The frame's junctions: a pair at the line under the headings, and one
// over each column boundary on the top edge (or the title's line).  The
// frame is drawn again at each activation, so they go with it.
void frame_junctions(const Window& w) {
  if (!w.framed() || !text_headings(w)) return;
  const int y = first_row(w) - 1, x = contents_left(w), width = contents_width(w);
  const int top_edge = w.num(W_TOP) + (kind::title_text(w.slot(W_TITLE)).empty() ? 0 : 2);
  kind::put(y, w.num(W_LEFT), "\xC3", C_BORDER);
  kind::put(y, w.num(W_RIGHT), "\xB4", C_BORDER);
  bool first = true;
  for (const xb::Value& c : columns(w)) {
    const int pos = kind::num_at(c, LC_POS);
    if (!first && pos <= width) kind::put(top_edge, x + pos - 1, "\xC2", C_BORDER);
    first = false;
  }
}

xb::Value list_frame(const xb::Value& box_frame) {
  return native_block([box_frame](xb::Runtime& rt, std::span<xb::Value> a) {
    if (box_frame.is_block()) rt.call(box_frame, a);
    if (!a.empty()) frame_junctions(Window::from(a[0]));
    return xb::Value();
  });
}

// Headings, the line under them and the column boundaries.
void draw_headings(const Window& w) {
  const int y = first_row(w) - 2, x = contents_left(w), width = contents_width(w);
  kind::put(y, x, std::string(static_cast<size_t>(std::max(width, 0)), ' '), C_BRIGHT);
  kind::put(y + 1, x, std::string(static_cast<size_t>(std::max(width, 0)), '\xC4'), C_NORMAL);
  bool first = true;
  for (const xb::Value& c : columns(w)) {
    const int pos = kind::num_at(c, LC_POS);
    const xb::Value& h = c.deref().arr()[LC_HEADING - 1].deref();
    if (h.is_string() && pos < width) kind::put(y, x + pos, kind::fit(h.str(), std::min(column_width(c), width - pos)), C_BRIGHT);
    if (!first && w.framed() && pos <= width) {
      kind::put(y, x + pos - 1, "\xB3", C_BORDER);
      kind::put(y + 1, x + pos - 1, "\xC1", C_BORDER);
    }
    first = false;
  }
  frame_junctions(w);
}

void add_zones(const Window& w) {
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  const int first = first_row(w), left = contents_left(w);
  w.mouse_zones().arr().push_back(
      new_zone("L", first, left, first + list_visible(w) - 1, left + contents_width(w) - 1));
  if (!H_MPRESENT()) return;
  xb::Array spec;
  const char* buttons[][2] = {{"?", "Help"}, {"f", "Fx"}, {"A", "|<"}, {"U", "<<"}, {"u", "<"}, {"d", ">"},
                              {"D", ">>"}, {"Z", ">|"}, {"S", "Enter"}, {"x", "Esc"}};
  for (auto& b : buttons) spec.push_back(kind::array_of({b[0], b[1]}));
  w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), xb::Value::array(std::move(spec))));
}

xb::Value draw_list(const Window& w) {
  if (text_headings(w)) draw_headings(w);
  add_zones(w);
  if (!H_MPRESENT()) w.set(W_BOTTOMROW, xb::Value(bottom_text(w)));
  HL_REFRALL(w);
  return {};
}

xb::Value help_of_active() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    H_LWINHELP();
    return xb::Value();
  }, "{|| H_LWINHELP()}");
}

}  // namespace

Window new_list_kind(const std::string& type, Coord top, Coord left, Coord bottom,
                     const xb::Value& title, const xb::Value& palette, const xb::Value& cols,
                     const xb::Value& given_pos, int min_width) {
  const xb::Value items = cols.deref().is_array() ? cols.deref() : xb::Value::array();
  const int total = std::max(place_columns(items), min_width);
  const int l = left ? *left : std::max((screen().max_col() - total) / 2, 0);
  const int t = top.value_or(5), b = bottom.value_or(screen().max_row() - 5);
  Window w = H_NEWWINDOW(kind::with_kind(type, 'l'), t, l, b, l + total, title, palette, items, {},
                         kind::window_block(run_list, "{|w| H_RUNLIST(w)}"));
  const int inset = w.framed() ? 1 : 0;
  const int origin = t + inset + (kind::title_text(title).empty() ? 0 : 2);
  const int first = origin + (text_headings(w) ? 2 : 0);
  const int visible = std::max(b - first + 1 - inset, 0);
  if (w.framed()) w.set(W_FRAME, list_frame(w.slot(W_FRAME)));
  w.set(W_STATE, xb::Value::array({xb::Value::num(visible), xb::Value::num(first), xb::Value::num(l + inset)}));
  w.set(W_PARAMS, corrected_pos(given_pos, visible));
  kind::set_func_key_action(w, -10, "Shift F1   - Ajutor documentatie si taste", help_of_active());
  w.set(W_CREATE2, kind::window_block(draw_list));
  return w;
}

}  // namespace vd::list

namespace vd {

Window H_NEWLISTWINDOW(const std::string& type, Coord top, Coord left, Coord bottom,
                       const xb::Value& title, const xb::Value& palette, const xb::Value& columns,
                       const xb::Value& list_pos) {
  return list::new_list_kind(type, top, left, bottom, title, palette, columns, list_pos);
}

}  // namespace vd
