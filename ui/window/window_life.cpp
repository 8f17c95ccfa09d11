// The five steps of a window's life: create, activate, run, deactivate,
// destroy.
#include <algorithm>

#include "framework/commands/htools_texts.h"
#include "platform/console/console.h"
#include "platform/xbase/runtime.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/window_state.h"

namespace vd {

using namespace detail;

namespace {

con::Screen& screen() { return con::console().screen(); }

// What creation borrows and gives back: palette, colour, cursor, device.
class DrawingState {
 public:
  // Captures palette, colour, cursor shape and position, and device when built. The destructor
  // puts them back, so creation leaves the screen state as it found it however it returns.
  DrawingState()
      : palette_(current_palette()), colour_(current_colour()),
        shape_(screen().cursor_shape()), row_(screen().cursor_row()),
        col_(screen().cursor_col()), device_(current_device()) {}
  // A palette of 0 or below is not restored, and the cursor position is set again only when the
  // cursor was not hidden.
  ~DrawingState() {
    if (palette_ > 0) H_SETPALETTE(palette_);
    H_SETCOLOR(colour_);
    screen().set_cursor_shape(shape_);
    if (shape_ != con::CursorShape::Hidden) screen().set_cursor(row_, col_);
    set_device(device_);
  }
  DrawingState(const DrawingState&) = delete;
  DrawingState& operator=(const DrawingState&) = delete;

 private:
  int palette_, colour_;
  con::CursorShape shape_;
  int row_, col_;
  std::string device_;
};

int resolve_palette(const Window& w) {
  const xb::Value& p = w.slot(W_PALETTE);
  // A numeric palette is clamped to 1..the palette count: 9 with 4 palettes gives 4, and any
  // number gives 1 when there are no palettes. A name goes to H_PALETTENUMBER, and any other value
  // is looked up as an empty name.
  if (p.is_number()) {
    int count = static_cast<int>(palettes().size());
    return std::clamp(w.num(W_PALETTE, 1), 1, std::max(count, 1));
  }
  return H_PALETTENUMBER(p.is_string() ? p.str() : std::string());
}

// Title (and its underline in a frame); returns the first contents row.
int draw_title(const Window& w, int row, int col, int width) {
  // An untitled window's contents start on the given row.
  if (!has_title(w)) return row;
  H_SETCOLOR(C_TITLE);
  con::Console& c = con::console();
  // The title is centred over width columns.
  screen().put(row, col, H_PADC(w.text(W_TITLE), static_cast<size_t>(std::max(width, 0))), c.color());
  // A framed window adds an underline row in border colour. A frame whose top is row 0 puts the
  // title on row 1 and the underline on row 2, and returns row 3.
  if (!w.framed()) return row + 1;
  H_SETCOLOR(C_BORDER);
  screen().put(row + 1, col, std::string(static_cast<size_t>(std::max(width, 0)), '\xC4'), c.color());
  return row + 2;
}

void draw_new(const Window& w) {
  con::Rect r = w.rect();
  // Screen backgrounds are not cleared, so what is already on the screen stays under them.
  if (w.kind() != 's') {
    screen().clear(r, con::console().color());
    screen().set_cursor(r.top, r.left);
  }
  if (w.framed()) {
    H_SETCOLOR(C_BORDER);
    run_frame(w, title_junctions());
  }
  // The frame takes one cell on each side, so a framed window 20 columns wide gives the title 18
  // columns.
  int inset = w.framed() ? 1 : 0;
  int row = draw_title(w, r.top + inset, r.left + inset, r.width() - 2 * inset);
  int col = r.left + inset;
  H_SETCOLOR(w.num(W_COLOUR, C_NORMAL));
  screen().set_cursor(row, col);
  // The first contents cell becomes both the origin and the cursor that the first activation
  // restores.
  w.set(W_SAVEDROW, xb::Value::num(row));
  w.set(W_SAVEDCOL, xb::Value::num(col));
  w.set(W_ORIGINROW, xb::Value::num(row));
  w.set(W_ORIGINCOL, xb::Value::num(col));
}

void show_bottom_row(const Window& w) {
  // With a mouse present and bottom buttons, the mouse zones are shown instead of any saved bottom
  // row.
  if (H_MPRESENT() && has_bottom_buttons(w)) {
    H_PMESSMZONE(w.mouse_zones());
    return;
  }
  const xb::Value& b = w.slot(W_BOTTOMROW);
  if (!b.is_string()) return;
  con::Screen& scr = screen();
  // A text longer than the screen width is taken for a row image saved by keep_state and put back
  // as it is; a shorter text is shown as a help message.
  if (static_cast<int>(b.str().size()) > scr.cols())
    scr.restore({scr.max_row(), 0, scr.max_row(), scr.max_col()}, b.str());
  else
    H_MESHLP(b.str());
}

void place_cursor(const Window& w) {
  // Shapes outside 0..4 are clamped. Shape 2 turns insert mode on and shape 1 turns it off; other
  // shapes leave it as it was.
  int shape = std::clamp(w.num(W_CURSOR, 0), 0, 4);
  screen().set_cursor_shape(static_cast<con::CursorShape>(shape));
  if (shape == 2) set_insert_mode(true);
  if (shape == 1) set_insert_mode(false);
  // The position comes back even for a hidden cursor: output after a
  // pop-up must continue where the window left it.
  if (w.slot(W_SAVEDROW).is_number() && w.slot(W_SAVEDCOL).is_number())
    screen().set_cursor(w.num(W_SAVEDROW), w.num(W_SAVEDCOL));
}

std::string wait_text() {
  const xb::Value* v = xb::Runtime::current().var("H_MESWAIT");
  // The script variable H_MESWAIT replaces the waiting text when it holds text.
  return v && v->is_string() ? v->str() : std::string("Asteptati !");
}

}  // namespace

void H_CREATEWINDOW(const Window& w) {
  // Only a new window can be created; a second creation goes to misuse.
  if (w.life() != kWinNew) misuse("Fereastra este deja creata !");
  DrawingState saved;
  // Drawing is done with a hidden cursor on the screen device; saved puts both back at the end.
  screen().set_cursor_shape(con::CursorShape::Hidden);
  set_device("SCREEN");
  // The window current before this one, active or not, becomes its previous. A destroy, or a
  // deactivation with back, returns to it.
  w.set(W_PREVIOUS, windows().current.value());
  w.set(W_LASTKEY, xb::Value::num(0));
  w.set(W_STABLE, {});
  w.set(W_SAVEDDEVICE, {});
  int palette = resolve_palette(w);
  w.set(W_PALETTENO, xb::Value::num(palette));
  H_SETPALETTE(palette);
  H_SETCOLOR(C_NORMAL);
  // The order matters. CREATE1 runs before the area under the window is saved, so anything it
  // paints becomes part of what destroy restores. CREATE2 runs after the frame and title are
  // drawn.
  run_action(w, W_CREATE1);
  w.set(W_SAVEDAREA, xb::Value(screen().save(saved_rect(w))));
  draw_new(w);
  run_action(w, W_CREATE2);
  w.set(W_LIFESTATE, xb::Value::num(kWinCreated));
}

namespace {

// Palette, colour, active frame and bottom row of a window being activated.
void show_active(const Window& w) {
  H_SETPALETTE(w.num(W_PALETTENO, 1));
  // Option '-' keeps the frame from being redrawn when the window is activated or deactivated.
  if (w.framed() && !w.has('-')) {
    H_SETCOLOR(C_ACTBORDER);
    run_frame(w, plain_junctions());
  }
  H_SETCOLOR(w.num(W_COLOUR, C_NORMAL));
  show_bottom_row(w);
}

}  // namespace

void H_ACTWINDOW(const Window& w) {
  // Screen backgrounds never activate, the window must be created, and no other window may be
  // active. A second activation without a deactivation goes to misuse.
  if (w.kind() == 's') misuse("Fereastra de tip ECRAN nu poate fi activata !");
  if (w.life() != kWinCreated) misuse("Fereastra nu poate fi activata !");
  WindowSystem& s = windows();
  if (s.active) misuse("Exista deja o fereastra activa !");
  const std::string before = current_device();
  // Only the first activation, the one with W_SAVEDDEVICE still NIL, records the device in use.
  // That device is restored when the window is left with back.
  const bool first = w.slot(W_SAVEDDEVICE).is_nil();
  s.current = w;
  s.active = true;
  w.set(W_LIFESTATE, xb::Value::num(kWinActive));
  if (first) w.set(W_SAVEDDEVICE, xb::Value(before));
  set_device("SCREEN");
  show_active(w);
  run_action(w, W_ACTIVATE);
  place_cursor(w);
  // Options W and E sound the warning or error beep on every activation.
  if (w.has('W')) H_BEEPWAR();
  if (w.has('E')) H_BEEPERR();
  // Later activations return to the caller's device; the first stays on SCREEN.
  if (!first) set_device(before);
}

Window H_ACTWINDOW() {
  const WindowSystem& s = windows();
  return s.active ? s.current : Window();
}

xb::Value H_RUNWINDOW() {
  Window w = H_ACTWINDOW();
  if (!w) misuse(kNoActive);
  return run_action(w, W_RUN);
}

namespace {

// Colour, cursor and bottom row, kept for the next activation; the frame
// turns inactive.
void keep_state(const Window& w) {
  // Colour, cursor shape and position are read from the screen, so this must run after the
  // deactivate action and before anything else moves the cursor.
  const int colour = current_colour();
  w.set(W_COLOUR, xb::Value::num(colour));
  w.set(W_CURSOR, xb::Value::num(static_cast<int>(screen().cursor_shape())));
  w.set(W_SAVEDROW, xb::Value::num(screen().cursor_row()));
  w.set(W_SAVEDCOL, xb::Value::num(screen().cursor_col()));
  // The frame is redrawn in border colour with the title junctions, then the window's colour is
  // set back.
  if (w.framed() && !w.has('-')) {
    H_SETCOLOR(C_BORDER);
    run_frame(w, title_junctions());
    H_SETCOLOR(colour);
  }
  const int last = screen().max_row();
  // The whole bottom row is stored so show_bottom_row can put it back on the next activation.
  w.set(W_BOTTOMROW, xb::Value(screen().save({last, 0, last, screen().max_col()})));
}

}  // namespace

Window H_DEACTWINDOW(bool back, bool no_wait) {
  WindowSystem& s = windows();
  // With no active window nothing changes and an empty handle comes back.
  if (!s.active) return {};
  Window w = s.current;
  const std::string before = current_device();
  set_device("SCREEN");
  run_action(w, W_DEACTIVATE);
  keep_state(w);
  // The waiting text goes to the bottom row after that row was saved, so the next activation
  // restores the earlier row, not the waiting text.
  if (!no_wait) H_MESHLP(wait_text());
  w.set(W_LIFESTATE, xb::Value::num(kWinCreated));
  s.active = false;
  std::string device = before;
  // With back, the device from the first activation is restored and the previous window becomes
  // current. Without back, the window stays current but inactive and the caller's device is kept.
  // Clearing W_SAVEDDEVICE makes the next activation count as a first one.
  if (back) {
    const xb::Value saved = w.slot(W_SAVEDDEVICE);
    w.set(W_SAVEDDEVICE, {});
    if (saved.is_string()) device = saved.str();
    s.current = w.previous();
  }
  set_device(device);
  screen().set_cursor_shape(con::CursorShape::Hidden);
  return w;
}

void H_DESTROYWINDOW(const Window& given) {
  WindowSystem& s = windows();
  // An empty handle means the current window. Only a created, inactive window can be destroyed, so
  // an active one must be deactivated first.
  Window w = given ? given : s.current;
  if (!w || w.life() != kWinCreated) misuse("Fereastra nu poate fi distrusa !");
  w.set(W_LIFESTATE, xb::Value::num(kWinNew));
  run_action(w, W_DESTROY);
  const xb::Value& area = w.slot(W_SAVEDAREA);
  // The saved area goes back over the same rectangle, shadow included, that creation saved.
  if (area.is_string()) screen().restore(saved_rect(w), area.str());
  // These slots are refilled by creation and activation, so clearing them lets the same record be
  // created again.
  for (WinSlot slot : {W_SAVEDROW, W_SAVEDCOL, W_BOTTOMROW, W_SAVEDAREA, W_SAVEDDEVICE})
    w.set(slot, {});
  // When the destroyed window was current, its previous window takes over; otherwise current is
  // left alone.
  if (s.current == w) s.current = w.previous();
}

std::string window_look(const Window& w) {
  // A new window has nothing on the screen, so its look is empty.
  return w && w.life() != kWinNew ? screen().save(saved_rect(w)) : std::string();
}

void refresh_under(const Window& w, const std::string& look, const std::function<void()>& paint_below) {
  // Nothing is done for a new window, an empty look, or a missing saved area.
  if (!w || w.life() == kWinNew || look.empty() || !w.slot(W_SAVEDAREA).is_string()) return;
  const con::Rect r = saved_rect(w);
  const int row = screen().cursor_row(), col = screen().cursor_col();
  // The area under the window is put back and painted afresh, then saved again as what destroy
  // will restore. The window's look is then laid over it, and the cursor returns to where it was.
  screen().restore(r, w.slot(W_SAVEDAREA).str());
  paint_below();
  w.set(W_SAVEDAREA, xb::Value(screen().save(r)));
  screen().restore(r, look);
  screen().set_cursor(row, col);
}

}  // namespace vd
