// The program's console: the Screen it draws on, the Backend that shows it,
// and everything xBase code expects of a text console on top of them:
// colours (SETCOLOR), the cursor, INKEY-style waits, the type-ahead buffer
// that code stuffs (KEYBOARD), mouse position, buttons and double clicks,
// sound, and the orderly end.
//
// Windows, menus and forms build on this class and never on ncurses.
// One Console serves a program; console() creates it from the environment:
//
//   VDREM_KEYS=<file>         run headless: a virtual terminal fed from that
//                             key script (syntax in keyscript.h); the program
//                             ends with its own exit code, or with 125 and a
//                             message when the script runs out while it waits
//   VDREM_SCREEN_DUMP=<file>  where headless runs write the screen at each
//                             "Snap" and when the script runs out
//   VDREM_REAL_CLOCK=1        a scripted run waits in real time (stations contending)
//   H_MOUSE=OFF               no mouse
//   BEEP=OFF                  no sound (tones become silent pauses)
//   H_TERMCP, H_HOSTCP        code pages (codepage.h)
//
// Without VDREM_KEYS the real terminal is used through ncurses; when there
// is no terminal (batch runs) a silent virtual one takes its place.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"
#include "platform/console/backend.h"
#include "platform/console/color.h"
#include "platform/console/screen.h"

namespace con {

// INKEY event masks: which events a wait returns.
inline constexpr unsigned INKEY_MOVE = 1, INKEY_LDOWN = 2, INKEY_LUP = 4, INKEY_RDOWN = 8,
                          INKEY_RUP = 16, INKEY_MMIDDLE = 32, INKEY_MWHEEL = 64,
                          INKEY_KEYBOARD = 128, INKEY_ALL = 255;

struct ConsoleOptions {
  bool mouse = true;                // H_MOUSE is not OFF
  bool sound = true;                // BEEP is not OFF
  codepage::Settings pages;
  int64_t double_click_ms = 500;    // a second press this soon, on the same cell
  int64_t refresh_interval_ms = 40; // output-heavy code shows progress this often
  int min_rows = 25, min_cols = 80; // the screen is never smaller

  static ConsoleOptions from_env();
};

struct MouseState {
  int row = 0, col = 0;
  bool left = false, right = false;
};

class Console {
 public:
  explicit Console(std::unique_ptr<Backend> backend, ConsoleOptions options = {});
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  Backend& backend() { return *backend_; }
  Clock& clock() { return backend_->clock(); }
  const ConsoleOptions& options() const { return options_; }
  // Whether cells reach the terminal as Unicode (a UTF-8 terminal).
  bool unicode() const { return options_.pages.terminal == codepage::CodePage::Utf8; }

  // --- Colours and output ----------------------------------------------
  ColorSet& colors() { return colors_; }
  Attr color(ColorSlot s) const { return colors_[s]; }
  // The colour output uses: the standard one unless COLORSELECT chose another.
  Attr color() const { return colors_[selected_]; }
  ColorSlot selected_color() const { return selected_; }
  void select_color(ColorSlot s) { selected_ = s; }
  // SETCOLOR: applies a colour list and returns the previous one as text.
  std::string set_colors(std::string_view spec);
  // DISPOUT: text at the cursor, which moves after it.
  void write(std::string_view text, Attr a);
  void write(std::string_view text) { write(text, color()); }

  // Sends what changed to the terminal (held back between dispbegin and
  // dispend).  Every wait for input refreshes first.
  void refresh();
  // Refreshes when the interval has passed since the last one: output-heavy
  // code calls it so that people see progress.
  void maybe_refresh();
  void dispbegin() { ++dispcount_; }
  void dispend();
  int dispcount() const { return dispcount_; }

  // --- Keys --------------------------------------------------------------
  // The next event allowed by mask, waiting as told; 0 when the wait ends
  // without one.  Stuffed keys come first.
  int inkey(Wait wait, unsigned mask = INKEY_ALL);
  int nextkey(unsigned mask = INKEY_ALL);  // the key inkey would return now, left in place
  // A pause of the program's own (a retry waiting for another station):
  // the screen is brought up to date and ms pass without reading input, so
  // keys typed meanwhile neither end it early nor get lost.
  void pause(int64_t ms);
  int lastkey() const { return lastkey_; }
  void set_lastkey(int key) { lastkey_ = key; }
  // KEYBOARD: empties the type-ahead buffer, then stuffs each byte as a key.
  void keyboard(std::string_view text);
  void stuff(int key);  // adds one key code after those waiting
  void clear_typeahead() { typeahead_.clear(); }
  // The keys stuffed and those the terminal already holds are dropped
  // (input that arrives later is read as usual).
  void drop_typeahead();
  size_t typeahead_size() const { return typeahead_.size(); }
  // A question the program raises on its own (another station holds a
  // lock) must be answered by a key pressed after it appeared: the keys
  // stuffed and those the terminal already holds are taken out, in order,
  // and put_back() puts them in front of whatever waits then, for the
  // fields they were typed for.  Mouse events pending are not kept.
  std::deque<int> set_aside_typeahead();
  void put_back_typeahead(const std::deque<int>& keys);

  // --- Mouse -------------------------------------------------------------
  bool mouse_present() const { return options_.mouse && backend_->has_mouse(); }
  const MouseState& mouse() const { return mouse_; }

  // --- Sound ---------------------------------------------------------------
  // A tone of hz for seconds; silent (only the pause) when sound is off.
  void tone(double hz, double seconds);

  // --- Another program on the terminal --------------------------------------
  // Runs fn while the terminal is lent to another program, then draws the
  // whole screen again.
  void lend_terminal(const std::function<void()>& fn);

  // --- The end -------------------------------------------------------------
  // Gives the terminal back as it was and writes text after it (line mode).
  // Later output is dropped; later waits return 0.
  void end(std::string_view text = {});
  bool ended() const { return ended_; }
  // What happens when the terminal goes away; by default the console ends
  // and the process exits with code 1.
  void set_closed_handler(std::function<void()> h) { on_closed_ = std::move(h); }

 private:
  int read_event(Wait wait, unsigned mask);
  std::optional<int> accept(const InputEvent& e, unsigned mask);  // nullopt: read on
  int mouse_key(const MouseEvent& m);
  int press_key(MouseEvent::Button b);
  int release_key(MouseEvent::Button b);
  void closed();

  std::unique_ptr<Backend> backend_;
  ConsoleOptions options_;
  Screen screen_;
  ColorSet colors_;
  ColorSlot selected_ = kStandard;
  std::deque<int> typeahead_;
  int lastkey_ = 0;
  int dispcount_ = 0;
  bool ended_ = false;
  int64_t last_refresh_ms_ = 0;
  uint64_t refreshed_version_ = ~uint64_t{0};
  MouseState mouse_;
  MouseEvent::Button last_press_button_ = MouseEvent::Button::None;
  int64_t last_press_ms_ = 0;
  int last_press_row_ = -1, last_press_col_ = -1;
  std::function<void()> on_closed_;
};

// The keys typed ahead set aside while it stands (set_aside_typeahead),
// put back in front when it goes.
class TypeaheadAside {
 public:
  explicit TypeaheadAside(Console& c) : console_(c), kept_(c.set_aside_typeahead()) {}
  ~TypeaheadAside() { console_.put_back_typeahead(kept_); }
  TypeaheadAside(const TypeaheadAside&) = delete;
  TypeaheadAside& operator=(const TypeaheadAside&) = delete;
  size_t kept() const { return kept_.size(); }

 private:
  Console& console_;
  std::deque<int> kept_;
};

// --- The program's console ------------------------------------------------------
// The console, created from the environment on first use.
Console& console();
// Replaces the program's console (tests, programs that choose a backend).
void set_console(std::unique_ptr<Console> c);
// The console when one exists, else nullptr (nothing is created).
Console* current_console();
// A console as console() would create it.  Throws std::runtime_error when
// VDREM_KEYS names a file that cannot be read or a script with errors.
std::unique_ptr<Console> open_console_from_env();

}  // namespace con
