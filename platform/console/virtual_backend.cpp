// The in-memory terminal.
#include "platform/console/virtual_backend.h"

#include <algorithm>
#include <ostream>

#include "platform/console/keydecode.h"

namespace con {

VirtualBackend::VirtualBackend(int rows, int cols, codepage::Settings pages)
    : pages_(pages),
      rows_(std::max(rows, 1)),
      cols_(std::max(cols, 1)),
      cells_(static_cast<size_t>(rows_) * cols_) {}

// --- Input ----------------------------------------------------------------------

void VirtualBackend::push_bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    Decoded d = decode_input(bytes, pages_, true);
    if (d.kind == Decoded::Kind::Key) push_key(d.key);
    if (d.kind == Decoded::Kind::Mouse) push_mouse(d.mouse);
    if (d.used == 0) break;
    bytes.remove_prefix(d.used);
  }
}

void VirtualBackend::push_items(const std::vector<ScriptItem>& items) {
  for (const ScriptItem& item : items) {
    if (item.kind == ScriptItem::Kind::Raw) push_bytes(item.bytes);
    else queue_.push_back(item);
  }
}

bool VirtualBackend::push_script(std::string_view script, std::string* error) {
  ScriptParse p = parse_key_script(script, pages_.host);
  if (!p.ok()) {
    if (error) *error = p.error;
    return false;
  }
  push_items(p.items);
  return true;
}

void VirtualBackend::resize(int rows, int cols) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  cells_.assign(static_cast<size_t>(rows_) * cols_, Cell{});
  resized_ = true;
}

// Pauses at the head of the queue become the time its next item arrives.
void VirtualBackend::settle_head() {
  while (!queue_.empty() && queue_.front().kind == ScriptItem::Kind::Wait) {
    ready_at_ = std::max(ready_at_, clock_.now_ms()) + queue_.front().ms;
    queue_.pop_front();
  }
}

InputEvent VirtualBackend::take_head() {
  ScriptItem item = std::move(queue_.front());
  queue_.pop_front();
  idle_since_ = -1;
  if (item.kind == ScriptItem::Kind::Mouse) return InputEvent::of_mouse(item.mouse);
  return InputEvent::of_key(item.key);
}

InputEvent VirtualBackend::read_event(Wait wait) {
  const int64_t deadline = clock_.now_ms() + (wait.kind == Wait::Timeout ? wait.ms : 0);
  bool hooked = false;
  for (;;) {
    if (resized_) {
      resized_ = false;
      return {InputEvent::Kind::Resize, 0, {}};
    }
    settle_head();
    int64_t now = clock_.now_ms();
    if (queue_.empty()) {
      if (wait.kind == Wait::None || !wait_idle(wait, deadline, hooked)) return {};
      continue;
    }
    if (ready_at_ <= now) {
      if (queue_.front().kind != ScriptItem::Kind::Snap) return take_head();
      queue_.pop_front();
      snap();
      continue;
    }
    if (wait.kind == Wait::None) return {};
    int64_t until = wait.kind == Wait::Timeout ? std::min(ready_at_, deadline) : ready_at_;
    clock_.advance(until - now);
    if (until < ready_at_) return {};
  }
}

// The script's pauses count from here, so keys scripted after one may
// arrive during the program's pause; they stay queued.
void VirtualBackend::pause(int64_t ms) {
  settle_head();
  if (queue_.empty() && idle_hook_) idle_hook_(*this);
  clock_.advance(std::max<int64_t>(ms, 0));
}

// The script is empty and the program waits: the idle hook first, then the
// time-out passes; a wait that can never end gives up.  True when there may
// be input now.
bool VirtualBackend::wait_idle(Wait wait, int64_t deadline, bool& hooked) {
  if (!hooked && idle_hook_) {
    hooked = true;
    idle_hook_(*this);
    return true;
  }
  int64_t now = clock_.now_ms();
  if (idle_since_ < 0) idle_since_ = now;
  if (wait.kind == Wait::Timeout && deadline - idle_since_ <= idle_limit_ms_) {
    clock_.advance(deadline - now);
    return false;
  }
  if (exhausted_) exhausted_(*this);
  if (queue_.empty() && !resized_) throw ScriptExhausted();
  return true;
}

// --- Output ---------------------------------------------------------------------

void VirtualBackend::set_screen_size(int rows, int cols) {
  need_rows_ = rows;
  need_cols_ = cols;
}

void VirtualBackend::write_cells(int row, int col, std::span<const Cell> cells) {
  if (row < 0 || row >= rows_) return;
  for (const Cell& c : cells) {
    if (col >= 0 && col < cols_) cells_[static_cast<size_t>(row) * cols_ + col] = c;
    ++col;
  }
}

void VirtualBackend::set_cursor(int row, int col, CursorShape shape) {
  cursor_row_ = row;
  cursor_col_ = col;
  shape_ = shape;
}

void VirtualBackend::flush() {
  ++flushes_;
  if (!too_small()) return;
  std::fill(cells_.begin(), cells_.end(), Cell{});
  std::string msg = too_small_message(rows_, cols_, need_rows_, need_cols_);
  int row = rows_ / 2, col = std::max(0, (cols_ - static_cast<int>(msg.size())) / 2);
  for (char ch : msg) {
    if (col >= cols_) break;
    cells_[static_cast<size_t>(row) * cols_ + col++] = Cell{static_cast<uint8_t>(ch), 0x07};
  }
}

const Cell& VirtualBackend::cell(int row, int col) const {
  static const Cell blank;
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return blank;
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

std::string VirtualBackend::shown_row(int row) const {
  std::string out;
  if (row < 0 || row >= rows_) return out;
  for (int col = 0; col < cols_; ++col)
    codepage::append_utf8(out, codepage::glyph(cell(row, col).ch, pages_.host));
  return out;
}

std::string VirtualBackend::colour_line(int row) const {
  std::string out = " ";
  int start = 0;
  for (int col = 1; col <= cols_; ++col) {
    if (col < cols_ && cell(row, col).attr == cell(row, start).attr) continue;
    out += start ? ", " : " ";
    out += std::to_string(start);
    if (col - 1 > start) out += "-" + std::to_string(col - 1);
    out += " " + color_name(cell(row, start).attr);
    start = col;
  }
  return out;
}

std::string VirtualBackend::dump(bool colours) const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    std::string text = shown_row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    out += text + "\n";
    if (colours) out += colour_line(row) + "\n";
  }
  return out;
}

void VirtualBackend::snap() {
  if (snap_out_) *snap_out_ << "=== screen ===\n" << dump() << std::flush;
}

void VirtualBackend::end(std::string_view text) {
  ended_ = true;
  line_text_ += text;
  // The lines after the screen go out in the terminal's code page, as a
  // real terminal's do.
  if (line_out_) *line_out_ << codepage::cp_to_cp(text, pages_.host, pages_.terminal) << std::flush;
}

}  // namespace con
