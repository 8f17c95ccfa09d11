// Positions relative to the active window, centring helpers, and the
// screen background.
#include <cmath>

#include "framework/commands/htools_texts.h"
#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "platform/xbase/transform.h"
#include "ui/form/block.h"
#include "ui/window/palette.h"
#include "ui/window/window_state.h"

namespace vd {

using namespace detail;

namespace {

// Every position helper below goes through the console's one screen object.
con::Screen& screen() { return con::console().screen(); }

// Gives the active window. When none is active, misuse ends the program, so the helpers below
// never work on an empty window.
Window active_or_end() {
  Window w = H_ACTWINDOW();
  if (!w) misuse(kNoActive);
  return w;
}

// Halves in double before flooring so that negative values round down: -3 gives -2, where integer
// division would give -1.
int floor_half(int n) { return static_cast<int>(std::floor(n / 2.0)); }

}  // namespace

// The cursor row relative to the active window's origin: cursor row 10 with origin row 4 gives 6.
int H_ROW() { return screen().cursor_row() - active_or_end().num(W_ORIGINROW); }
int H_COL() { return screen().cursor_col() - active_or_end().num(W_ORIGINCOL); }

// A coordinate that is given is an offset from the window's origin (row 2, origin row 5 gives
// screen row 7). One that is left out keeps the cursor's current screen position on that axis.
void H_SETPOS(std::optional<int> row, std::optional<int> col) {
  Window w = active_or_end();
  int r = row ? w.num(W_ORIGINROW) + *row : screen().cursor_row();
  int c = col ? w.num(W_ORIGINCOL) + *col : screen().cursor_col();
  screen().set_cursor(r, c);
}

// The last usable relative row is the bottom minus the origin, one less when framed. For example,
// bottom 20, origin 6 and a frame give 13.
int H_MAXROW() {
  Window w = active_or_end();
  return w.num(W_BOTTOM) - w.num(W_ORIGINROW) - (w.framed() ? 1 : 0);
}

int H_MAXCOL() {
  Window w = active_or_end();
  return w.num(W_RIGHT) - w.num(W_ORIGINCOL) - (w.framed() ? 1 : 0);
}

// The reverse of H_ROW and H_COL: a relative coordinate turned into a screen coordinate.
int H_SCREENROW(int n) { return active_or_end().num(W_ORIGINROW) + n; }
int H_SCREENCOL(int n) { return active_or_end().num(W_ORIGINCOL) + n; }

// An empty picture formats with the runtime's display rules; otherwise the picture is applied. The
// output device is switched to SCREEN only for the write, then the previous device is set back.
void H_SCREENOUT(const xb::Value& v, const std::string& picture) {
  xb::Runtime& rt = xb::Runtime::current();
  std::string text = picture.empty() ? xb::display(v, rt.settings())
                                     : xb::transform(v, picture, rt.settings());
  const std::string device = current_device();
  set_device("SCREEN");
  con::console().write(text);
  set_device(device);
}

// Top row that centres a height on the screen. With 25 rows and height 10 this is floor(15/2) = 7.
// A height larger than the screen gives a negative top, for example floor(-2.5) = -3.
int H_WTOP(int height) { return floor_half(screen().rows() - height); }
int H_WLEFT(int width) { return floor_half(screen().cols() - width); }
// Bottom row of the same centred block: 7 + 10 - 1 = 16 in the example above.
int H_WBOTTOM(int height) { return H_WTOP(height) + height - 1; }
int H_WRIGHT(int width) { return H_WLEFT(width) + width - 1; }

// --- Screen background ----------------------------------------------------------------

namespace {

// The title strip spans columns 20 to 59 of row 0.
constexpr int kTitleCol = 20, kTitleWidth = 40;

con::Rect title_cells() { return {0, kTitleCol, 0, kTitleCol + kTitleWidth - 1}; }
// The whole last row of the screen.
con::Rect bottom_row() { return {screen().max_row(), 0, screen().max_row(), screen().max_col()}; }

// W_ITEMS holds the fill character first and the title after it, packed by H_NEWSCREEN. Both the
// title strip and the last row are saved into W_STATE as a two-element array before anything is
// drawn, so restore_background can put them back. The title is written in C_TITLE, and the colour
// returned by H_SETCOLOR is then set back.
xb::Value draw_background(xb::Runtime&, std::span<xb::Value> args) {
  Window w = Window::from(args.empty() ? xb::Value() : args[0]);
  if (!w) return {};
  std::string items = w.text(W_ITEMS);
  const char fill = items.empty() ? ' ' : items[0];
  const std::string title = items.empty() ? "" : items.substr(1);
  w.set(W_STATE, xb::Value::array({xb::Value(screen().save(title_cells())),
                                   xb::Value(screen().save(bottom_row()))}));
  con::Console& c = con::console();
  int colour = H_SETCOLOR(C_TITLE);
  screen().put(0, kTitleCol, H_PADC(title, kTitleWidth), c.color());
  H_SETCOLOR(colour);
  con::Rect r = w.rect();
  screen().fill(r, static_cast<uint8_t>(fill), c.color());
  // When the window ends just above the last screen row, its bottom row is filled again with the
  // byte 0xC4.
  if (r.bottom == screen().max_row() - 1)
    screen().fill({r.bottom, r.left, r.bottom, r.right}, 0xC4, c.color());
  return {};
}

// Does nothing unless W_STATE holds at least two saved parts. Each part is restored only when it
// is a string.
xb::Value restore_background(xb::Runtime&, std::span<xb::Value> args) {
  Window w = Window::from(args.empty() ? xb::Value() : args[0]);
  if (!w || !w.slot(W_STATE).is_array() || w.slot(W_STATE).arr().size() < 2) return {};
  const xb::Array& saved = w.slot(W_STATE).arr();
  if (saved[0].is_string()) screen().restore(title_cells(), saved[0].str());
  if (saved[1].is_string()) screen().restore(bottom_row(), saved[1].str());
  return {};
}

}  // namespace

// The type always gets an 's' appended when it has none. Top defaults to 1 and bottom to the row
// above the last one, and the width is always the full screen. The items pack the fill's first
// character (a blank when fill is empty) before the title, so fill "*." with title "X" gives "*X".
// The frame is cleared, and the draw and restore actions run at creation and destruction.
Window H_NEWSCREEN(const std::string& type, std::optional<int> top, std::optional<int> bottom,
                   const std::string& title, const xb::Value& palette, const std::string& fill) {
  std::string t = type.find('s') == std::string::npos ? type + "s" : type;
  Window w = H_NEWWINDOW(t, top.value_or(1), 0, bottom.value_or(screen().max_row() - 1),
                         screen().max_col(), {}, palette,
                         xb::Value((fill.empty() ? std::string(" ") : fill.substr(0, 1)) + title));
  w.set(W_FRAME, {});
  w.set(W_CREATE2, native_block(draw_background, "{|w| ECRAN_DRAW(w)}"));
  w.set(W_DESTROY, native_block(restore_background, "{|w| ECRAN_RESTORE(w)}"));
  return w;
}

}  // namespace vd
