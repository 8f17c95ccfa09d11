// The console's two sides meet here: the Backend that shows cells and reads
// input (a real terminal through ncurses, or a virtual one for tests), and
// the Clock it measures waits with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/screen.h"

namespace con {

// How long a read may wait: not at all (a poll), up to a time, or for ever.
struct Wait {
  enum Kind : uint8_t { None, Timeout, Forever };
  Kind kind = None;
  int64_t ms = 0;

  static Wait none() { return {None, 0}; }
  static Wait forever() { return {Forever, 0}; }
  static Wait millis(int64_t ms) { return ms > 0 ? Wait{Timeout, ms} : none(); }
  // INKEY's argument: fractions of a second, rounded to the millisecond.
  static Wait seconds(double s) { return millis(static_cast<int64_t>(s * 1000.0 + 0.5)); }
};

struct MouseEvent {
  enum class Action : uint8_t { Move, Press, Release, WheelUp, WheelDown };
  enum class Button : uint8_t { None, Left, Right, Middle };
  Action action = Action::Move;
  Button button = Button::None;
  int row = 0, col = 0;  // screen cell, 0-based
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

struct InputEvent {
  enum class Kind : uint8_t {
    None,    // the wait ended without input
    Key,     // key holds the xBase key code
    Mouse,   // mouse holds the event
    Resize,  // the terminal changed size: everything must be drawn again
    Closed,  // the terminal is gone (hang-up, end of input)
  };
  Kind kind = Kind::None;
  int key = 0;
  MouseEvent mouse;

  static InputEvent of_key(int k) { return {Kind::Key, k, {}}; }
  static InputEvent of_mouse(const MouseEvent& m) { return {Kind::Mouse, 0, m}; }
};

// Monotonic milliseconds.  Waits measure with it, so that a test clock makes
// every time-out pass at once.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t now_ms() = 0;
  virtual void sleep_ms(int64_t ms) = 0;
};

class SteadyClock : public Clock {
 public:
  int64_t now_ms() override;
  void sleep_ms(int64_t ms) override;
};

// Time moves only when someone sleeps or advances it.  In real-time mode
// advancing really sleeps: headless runs without a key script (batch runs)
// and multi-station tests need the retry pauses to last.
class FakeClock : public Clock {
 public:
  int64_t now_ms() override { return now_; }
  void sleep_ms(int64_t ms) override { advance(ms); }
  void advance(int64_t ms);
  void set_real_time(bool on) { real_ = on; }
  bool real_time() const { return real_; }

 private:
  int64_t now_ = 0;
  bool real_ = false;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The terminal's size now (it may be smaller than the program's screen).
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  // The size of the program's screen.  While the terminal is smaller it
  // shows a message asking for a larger window instead of the cells.
  virtual void set_screen_size(int rows, int cols) = 0;

  virtual void write_cells(int row, int col, std::span<const Cell> cells) = 0;
  virtual void set_cursor(int row, int col, CursorShape shape) = 0;
  virtual void flush() = 0;  // makes everything written visible

  virtual InputEvent read_event(Wait wait) = 0;
  // ms pass without reading input: what is typed meanwhile waits for the
  // next read.
  virtual void pause(int64_t ms) { clock().sleep_ms(ms); }
  virtual bool has_mouse() const = 0;
  virtual void beep(int hz, int ms) = 0;
  virtual Clock& clock() = 0;

  // The text a user sees on a terminal row now, in UTF-8.
  virtual std::string shown_row(int row) const = 0;

  // Gives the terminal back as it was before the program and writes the
  // line-mode text after it.  Nothing is drawn afterwards.
  virtual void end(std::string_view text) = 0;

  // Lends the terminal to another program (an outside editor) and takes it
  // back; after resume everything must be drawn again.  Terminals that are
  // not real have nothing to lend.
  virtual void suspend() {}
  virtual void resume() {}
};

// The message a terminal smaller than the program's screen shows.
std::string too_small_message(int rows, int cols, int need_rows, int need_cols);

}  // namespace con
