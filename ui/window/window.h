// Windows: every screen element (menu bar, pull-down, option box, message,
// form, browse, list, editor, calculator, screen background) is one record
// of 36 slots that scripts see as an xBase array and C++ reaches through the
// Window handle below.
//
// Life cycle (nLifeState):
//
//   1 new ──H_CREATEWINDOW──▶ 3 created ──H_ACTWINDOW──▶ 2 active
//   ▲                          │  ▲                         │
//   └────H_DESTROYWINDOW───────┘  └─────H_DEACTWINDOW───────┘
//
// Any other transition is a programming error and ends the program through
// H_END level 2.  Exactly one window is active at a time; the current window
// (active or not) becomes wPrevious of the next one created.
//
// Three ways to run windows: a modal pop-up (H_POPUPWINDOW), a stack of
// non-modal windows the caller works in (H_BEGWINDOW / H_ENDWINDOW), and a
// group run as one dialog (H_MULTIWINDOW).
//
// Actions (bFrame, bCreate1 ... bDestroy, bRun) are code blocks called with
// the window as first argument; C++ kinds wrap their actions with
// native_block() (ui/block.h).  The frame action gets (w, cBox, cJunctions,
// cPlainJunctions): eight box bytes, then the four junctions (top, right,
// bottom, left) of the title line.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/screen.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

// Slot numbers (1-based, as scripts index the array).  Stored in scripts:
// do not renumber.
enum WinSlot : size_t {
  W_TYPE = 1,       // kind letter plus option letters
  W_TOP,            // screen rectangle, 0-based, inclusive
  W_LEFT,
  W_BOTTOM,
  W_RIGHT,
  W_TITLE,          // text or NIL
  W_PALETTE,        // name or number as given
  W_COLOUR,         // colour index within the palette (2 at construction)
  W_CURSOR,         // cursor shape 0 hidden, 1 normal, 2 insert
  W_EXITKEYS,       // array of Key
  W_FUNCKEYS,       // array of Key
  W_ITEMS,          // the kind's items
  W_PARAMS,         // the kind's parameters and results
  W_STATE,          // the kind's working state
  W_SAVEDROW,       // cursor saved at deactivation
  W_SAVEDCOL,
  W_ORIGINROW,      // first cell of the contents
  W_ORIGINCOL,
  W_SAVEDDEVICE,    // output device before the first activation
  W_SAVEDAREA,      // screen under the window
  W_BOTTOMROW,      // last row's image, or a help text to show there
  W_PREVIOUS,       // the window current when this one was created
  W_LIFESTATE,      // 1 new, 3 created, 2 active
  W_PALETTENO,      // palette resolved at creation
  W_LASTKEY,        // last key read while active
  W_STABLE,         // .F. while function keys must wait
  W_FRAME,          // frame action, NIL for no frame
  W_CREATE1,        // before the area underneath is saved
  W_CREATE2,        // after frame and title are drawn
  W_ACTIVATE,
  W_RUN,            // the run loop; its result is the window's result
  W_DEACTIVATE,
  W_DESTROY,        // before the screen area is restored
  W_MOUSEZONES,     // array of MouseZone
  W_MOUSEMARK,      // "A" replay the click that made it current, "E" ended by a mouse event outside
  W_ENDCHECK,       // forms: must return .T. before the form may end
  W_SLOTS = W_ENDCHECK
};

enum LifeState : int { kWinNew = 1, kWinActive = 2, kWinCreated = 3 };

// A handle on a window record (shares the array: copies see the same
// window).  An empty handle stands for "no window" (NIL to scripts).
class Window {
 public:
  Window() = default;
  // A Window when v is an array of at least 36 slots, else an empty handle.
  static Window from(const xb::Value& v);

  bool valid() const { return arr_ != nullptr; }
  explicit operator bool() const { return valid(); }
  xb::Value value() const { return arr_ ? xb::Value(arr_) : xb::Value(); }
  friend bool operator==(const Window& a, const Window& b) { return a.arr_ == b.arr_; }

  xb::Value& slot(WinSlot s) const { return (*arr_)[s - 1]; }
  int num(WinSlot s, int def = 0) const;    // a numeric slot, def when not numeric
  std::string text(WinSlot s) const;        // a character slot, "" otherwise
  void set(WinSlot s, xb::Value v) const { slot(s) = std::move(v); }

  std::string type() const { return text(W_TYPE); }
  bool has(char option) const { return type().find(option) != std::string::npos; }
  char kind() const;  // the kind letter ("s", "o", "m", ...) or 0
  con::Rect rect() const { return {num(W_TOP), num(W_LEFT), num(W_BOTTOM), num(W_RIGHT)}; }
  bool framed() const { return !slot(W_FRAME).is_nil(); }
  // Columns inside the frame; none for a window squeezed to its frame
  // (placed far off the screen).
  int inner_width() const { return std::max(rect().width() - (framed() ? 2 : 0), 0); }
  int life() const { return num(W_LIFESTATE, kWinNew); }
  Window previous() const { return from(slot(W_PREVIOUS)); }
  xb::Value& exit_keys() const { return slot(W_EXITKEYS); }
  xb::Value& func_keys() const { return slot(W_FUNCKEYS); }
  xb::Value& mouse_zones() const { return slot(W_MOUSEZONES); }

 private:
  explicit Window(xb::ArrayPtr a) : arr_(std::move(a)) {}
  xb::ArrayPtr arr_;
};

// Kind letters that a constructor puts into cType.
inline constexpr const char* kKindLetters = "sombptgflTevcN";

// --- Construction and life cycle ---------------------------------------------------

// Coordinates may be empty: kinds that size themselves at creation read
// them from the slots.
using Coord = std::optional<int>;
// A coordinate as windows keep it: one far off any screen is brought to
// kCoordLimit, so that the sizes and buffers computed from it stay small.
inline constexpr int kCoordLimit = 1000;
inline Coord window_coord(Coord c) {
  if (c) *c = std::clamp(*c, -kCoordLimit, kCoordLimit);
  return c;
}
Window H_NEWWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                   const xb::Value& title = {}, const xb::Value& palette = {},
                   const xb::Value& items = {}, const xb::Value& params = {},
                   const xb::Value& run = {});
void H_CREATEWINDOW(const Window& w);
void H_ACTWINDOW(const Window& w);
Window H_ACTWINDOW();                    // the active window, or none
xb::Value H_RUNWINDOW();
Window H_DEACTWINDOW(bool back = false, bool no_wait = false);
void H_DESTROYWINDOW(const Window& w);   // empty: the current window
xb::Value H_POPUPWINDOW(const Window& w, const Window& back = {});
void H_BEGWINDOW(const Window& w, const Window& back = {});
void H_ENDWINDOW(const Window& w, const Window& back = {});
// A window shown for a scope (a form read, its questions, its save), taken
// down again on every way out of it.
class ShownWindow {
 public:
  explicit ShownWindow(const Window& w) : w_(w) { H_BEGWINDOW(w_); }
  ~ShownWindow() { H_ENDWINDOW(w_); }
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

 private:
  Window w_;
};
xb::Value H_EXECWINDOW(const Window& w);
// What a created window shows now (its area, shadow included).
std::string window_look(const Window& w);
// Work done while w stayed on the screen painted under it (and over it):
// w is lifted, paint_below draws what lies under it afresh, the area w
// will put back is taken again, and w comes back as look shows it.
void refresh_under(const Window& w, const std::string& look, const std::function<void()>& paint_below);
// Opens w with "Asteptati !" on the help line while work runs, then closes
// it; work's value.
xb::Value H_WAITBLOCK(const Window& w, const std::function<xb::Value()>& work);
// A group run as one dialog; bEnd (a block or NIL) gets (last window
// number, result) and gives the result.
xb::Value H_MULTIWINDOW(const std::vector<Window>& windows, const Window& back = {},
                        int start = 1, const xb::Value& end = {});
bool H_INMULTIWINDOWL(const Window& w);
// The number (1-based) of the window of the list under the mouse, skipping
// windows with the option I and `except`; the running group when the list
// is empty; 0 for none.
int H_MMWIN(const std::vector<Window>& windows, const Window& except = {});
// A screen background (kind "s"): top default 1, bottom default the last
// row but one; fill is the fill character (default blank).
Window H_NEWSCREEN(const std::string& type, std::optional<int> top = {},
                   std::optional<int> bottom = {}, const std::string& title = "",
                   const xb::Value& palette = {}, const std::string& fill = " ");

// The window that is current (active or not), or none.
Window current_window();

// --- Positions relative to the active window -----------------------------------------

int H_ROW();
int H_COL();
void H_SETPOS(std::optional<int> row, std::optional<int> col);
int H_MAXROW();
int H_MAXCOL();
int H_SCREENROW(int n);
int H_SCREENCOL(int n);
void H_SCREENOUT(const xb::Value& v, const std::string& picture = "");
int H_WTOP(int height);
int H_WLEFT(int width);
int H_WBOTTOM(int height);
int H_WRIGHT(int width);

// --- The output device -----------------------------------------------------------------
// "SCREEN" until the print engine installs its own pair of functions.
struct DeviceHooks {
  std::string (*get)() = nullptr;
  void (*set)(const std::string&) = nullptr;
};
void set_device_hooks(DeviceHooks hooks);
std::string current_device();
void set_device(const std::string& device);

// The console's insert mode, which a window's cursor shape follows (shape 2
// with insert on); the field editor reads it.
bool insert_mode();
void set_insert_mode(bool on);

// Forgets every window, stack and group (tests; a program's restart).
void reset_windows();

void register_window_functions(xb::Registry& r);

}  // namespace vd
