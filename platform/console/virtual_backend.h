// A terminal in memory for tests and headless runs.
//
// Input comes from a key script (keyscript.h) or from calls that push keys,
// mouse events and raw terminal bytes.  Time is a FakeClock: a wait for input
// that the script cannot satisfy moves the clock forward instead of sleeping,
// so time-outs pass at once.  When the program waits with an empty script,
// the idle hook runs first: a test looks at the screen there and may push
// more input.  A wait for ever that nothing can satisfy calls the exhausted
// handler (by default it throws ScriptExhausted), so a test never hangs.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/console/backend.h"
#include "platform/console/keyscript.h"

namespace con {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out while the program waited for a key") {}
};

class VirtualBackend : public Backend {
 public:
  explicit VirtualBackend(int rows = 25, int cols = 80, codepage::Settings pages = {});

  // --- Input ------------------------------------------------------------
  void push_key(int key) { queue_.push_back({ScriptItem::Kind::Key, key, {}, 0, {}}); }
  void push_mouse(const MouseEvent& m) { queue_.push_back({ScriptItem::Kind::Mouse, 0, m, 0, {}}); }
  void push_wait(int64_t ms) { queue_.push_back({ScriptItem::Kind::Wait, 0, {}, ms, {}}); }
  // Bytes a terminal would send, decoded the way the real terminal's are.
  void push_bytes(std::string_view bytes);
  void push_items(const std::vector<ScriptItem>& items);
  // Parses and queues a key script; false (and the message) when it is bad.
  bool push_script(std::string_view script, std::string* error = nullptr);
  bool script_empty() const { return queue_.empty(); }

  void set_idle_hook(std::function<void(VirtualBackend&)> hook) { idle_hook_ = std::move(hook); }
  void set_exhausted_handler(std::function<void(VirtualBackend&)> h) { exhausted_ = std::move(h); }
  // Where "Snap" items write the screen (nothing when unset).
  void set_snap_output(std::ostream* out) { snap_out_ = out; }
  // With an empty script, timed waits give up after this much test time
  // without input, as if the script had run out (a polling loop cannot spin
  // for ever).
  void set_idle_limit_ms(int64_t ms) { idle_limit_ms_ = ms; }

  // The terminal changes size: the next read reports a resize.
  void resize(int rows, int cols);
  void set_mouse(bool present) { mouse_ = present; }
  void set_line_output(std::ostream* out) { line_out_ = out; }

  // --- What the terminal shows ---------------------------------------------
  const Cell& cell(int row, int col) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  CursorShape cursor_shape() const { return shape_; }
  // Rows as UTF-8 without trailing blanks, joined by newlines; with colours,
  // each row is followed by a line naming the colour of each run of cells
  // ("  0-9 W+/B, 10-79 W/N").
  std::string dump(bool colours = false) const;
  const std::vector<std::pair<int, int>>& tones() const { return tones_; }  // (Hz, ms)
  const std::string& line_text() const { return line_text_; }  // written at the end
  bool ended() const { return ended_; }
  int flushes() const { return flushes_; }
  FakeClock& fake_clock() { return clock_; }

  // --- Backend ----------------------------------------------------------
  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  void set_screen_size(int rows, int cols) override;
  void write_cells(int row, int col, std::span<const Cell> cells) override;
  void set_cursor(int row, int col, CursorShape shape) override;
  void flush() override;
  InputEvent read_event(Wait wait) override;
  // The script's keys are left queued; with an empty script the idle hook
  // runs first, as in a wait for input.
  void pause(int64_t ms) override;
  bool has_mouse() const override { return mouse_; }
  void beep(int hz, int ms) override { tones_.emplace_back(hz, ms); }
  Clock& clock() override { return clock_; }
  std::string shown_row(int row) const override;
  void end(std::string_view text) override;

 private:
  bool too_small() const { return rows_ < need_rows_ || cols_ < need_cols_; }
  void settle_head();
  void snap();
  InputEvent take_head();
  bool wait_idle(Wait wait, int64_t deadline, bool& hooked);
  std::string colour_line(int row) const;

  codepage::Settings pages_;
  int rows_, cols_;
  int need_rows_ = 0, need_cols_ = 0;
  std::vector<Cell> cells_;
  int cursor_row_ = 0, cursor_col_ = 0;
  CursorShape shape_ = CursorShape::Normal;
  bool mouse_ = true;
  bool resized_ = false;
  bool ended_ = false;
  int flushes_ = 0;

  std::deque<ScriptItem> queue_;
  int64_t ready_at_ = 0;   // the head of the queue arrives at this time
  int64_t idle_since_ = -1;
  int64_t idle_limit_ms_ = 3600 * 1000;
  FakeClock clock_;
  std::function<void(VirtualBackend&)> idle_hook_;
  std::function<void(VirtualBackend&)> exhausted_;
  std::ostream* snap_out_ = nullptr;
  std::ostream* line_out_ = nullptr;
  std::vector<std::pair<int, int>> tones_;
  std::string line_text_;
};

}  // namespace con
