// The console on top of a backend: output refresh, waits, the type-ahead
// buffer, the mouse and sound.
#include "platform/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/console/after_end.h"
#include "platform/console/keys.h"

namespace con {

namespace {

constexpr size_t kTypeaheadLimit = 4096;  // stuffing beyond this is dropped

std::function<void()>& after_end() {
  static std::function<void()> action;
  return action;
}

// The INKEY mask bit a mouse key belongs to.
unsigned mask_of(int key) {
  switch (key) {
    case K_MOUSEMOVE: return INKEY_MOVE;
    case K_LBUTTONDOWN: case K_LDBLCLK: return INKEY_LDOWN;
    case K_LBUTTONUP: return INKEY_LUP;
    case K_RBUTTONDOWN: case K_RDBLCLK: return INKEY_RDOWN;
    case K_RBUTTONUP: return INKEY_RUP;
    case K_MBUTTONDOWN: case K_MBUTTONUP: case K_MDBLCLK: return INKEY_MMIDDLE;
    case K_MWFORWARD: case K_MWBACKWARD: return INKEY_MWHEEL;
    default: return INKEY_KEYBOARD;
  }
}

}  // namespace

Console::Console(std::unique_ptr<Backend> backend, ConsoleOptions options)
    : backend_(std::move(backend)),
      options_(options),
      screen_(std::max(backend_->rows(), options.min_rows), std::max(backend_->cols(), options.min_cols)) {
  backend_->set_screen_size(screen_.rows(), screen_.cols());
  last_refresh_ms_ = clock().now_ms();
}

Console::~Console() {
  if (ended_) return;
  try {
    backend_->end({});
  } catch (...) {
    // the terminal is being given back on the way out: nothing left to tell
  }
}

// --- Output ------------------------------------------------------------------------

std::string Console::set_colors(std::string_view spec) {
  std::string old = colors_.to_string();
  colors_.apply(spec);
  return old;
}

void Console::write(std::string_view text, Attr a) {
  int col = screen_.put(screen_.cursor_row(), screen_.cursor_col(), text, a);
  screen_.set_cursor(screen_.cursor_row(), col);
  maybe_refresh();
}

void Console::refresh() {
  if (ended_ || dispcount_ > 0) return;
  if (screen_.version() == refreshed_version_ && !screen_.damaged()) return;
  for (int r = 0; r < screen_.rows(); ++r) {
    const Screen::Damage& d = screen_.damage(r);
    if (!d.empty()) backend_->write_cells(r, d.first, screen_.row(r).subspan(d.first, d.last - d.first + 1));
  }
  int row = std::clamp(screen_.cursor_row(), 0, screen_.max_row());
  int col = std::clamp(screen_.cursor_col(), 0, screen_.max_col());
  backend_->set_cursor(row, col, screen_.cursor_shape());
  backend_->flush();
  screen_.clear_damage();
  refreshed_version_ = screen_.version();
  last_refresh_ms_ = clock().now_ms();
}

void Console::lend_terminal(const std::function<void()>& fn) {
  refresh();
  backend_->suspend();
  try {
    fn();
  } catch (...) {
    backend_->resume();
    screen_.damage_all();
    refresh();
    throw;
  }
  backend_->resume();
  screen_.damage_all();
  refresh();
}

void Console::maybe_refresh() {
  if (clock().now_ms() - last_refresh_ms_ >= options_.refresh_interval_ms) refresh();
}

void Console::dispend() {
  if (dispcount_ > 0 && --dispcount_ == 0) refresh();
}

// --- Keys ----------------------------------------------------------------------------

int Console::inkey(Wait wait, unsigned mask) {
  if (!typeahead_.empty()) {
    lastkey_ = typeahead_.front();
    typeahead_.pop_front();
    return lastkey_;
  }
  if (ended_) {
    if (after_end()) after_end()();
    return 0;
  }
  refresh();
  int key = read_event(wait, mask);
  if (key) lastkey_ = key;
  return key;
}

// After the end, as every wait, it returns at once.
void Console::pause(int64_t ms) {
  if (ended_) return;
  refresh();
  backend_->pause(ms);
}

void Console::drop_typeahead() {
  typeahead_.clear();
  if (ended_) return;
  while (read_event(Wait::none(), INKEY_ALL) != 0) {
  }
}

std::deque<int> Console::set_aside_typeahead() {
  std::deque<int> kept;
  kept.swap(typeahead_);
  if (ended_) return kept;
  while (int key = read_event(Wait::none(), INKEY_KEYBOARD)) kept.push_back(key);
  return kept;
}

void Console::put_back_typeahead(const std::deque<int>& keys) {
  typeahead_.insert(typeahead_.begin(), keys.begin(), keys.end());
  while (typeahead_.size() > kTypeaheadLimit) typeahead_.pop_back();
}

int Console::nextkey(unsigned mask) {
  if (typeahead_.empty() && !ended_) {
    if (int key = read_event(Wait::none(), mask)) typeahead_.push_back(key);
  }
  return typeahead_.empty() ? 0 : typeahead_.front();
}

int Console::read_event(Wait wait, unsigned mask) {
  const int64_t end = clock().now_ms() + wait.ms;
  for (;;) {
    Wait w = wait.kind == Wait::Timeout ? Wait::millis(end - clock().now_ms()) : wait;
    InputEvent e = backend_->read_event(w);
    if (e.kind == InputEvent::Kind::None) {
      if (wait.kind == Wait::Forever) continue;
      return 0;
    }
    if (std::optional<int> key = accept(e, mask)) return *key;
  }
}

std::optional<int> Console::accept(const InputEvent& e, unsigned mask) {
  switch (e.kind) {
    case InputEvent::Kind::Key:
      if (mask & INKEY_KEYBOARD) return e.key;
      stuff(e.key);  // kept for a later read that wants keys
      return std::nullopt;
    case InputEvent::Kind::Mouse:
      if (int key = options_.mouse ? mouse_key(e.mouse) : 0; key && (mask & mask_of(key))) return key;
      return std::nullopt;
    case InputEvent::Kind::Resize:
      backend_->set_screen_size(screen_.rows(), screen_.cols());
      screen_.damage_all();
      refresh();
      return std::nullopt;
    case InputEvent::Kind::Closed:
      closed();
      return 0;
    default:
      return std::nullopt;
  }
}

void Console::keyboard(std::string_view text) {
  typeahead_.clear();
  for (unsigned char b : text) stuff(b);
}

void Console::stuff(int key) {
  if (typeahead_.size() < kTypeaheadLimit) typeahead_.push_back(key);
}

// --- Mouse -----------------------------------------------------------------------------

int Console::press_key(MouseEvent::Button b) {
  int64_t now = clock().now_ms();
  bool twice = b == last_press_button_ && now - last_press_ms_ <= options_.double_click_ms &&
               mouse_.row == last_press_row_ && mouse_.col == last_press_col_;
  last_press_button_ = twice ? MouseEvent::Button::None : b;
  last_press_ms_ = now;
  last_press_row_ = mouse_.row;
  last_press_col_ = mouse_.col;
  switch (b) {
    case MouseEvent::Button::Left: mouse_.left = true; return twice ? K_LDBLCLK : K_LBUTTONDOWN;
    case MouseEvent::Button::Right: mouse_.right = true; return twice ? K_RDBLCLK : K_RBUTTONDOWN;
    case MouseEvent::Button::Middle: return twice ? K_MDBLCLK : K_MBUTTONDOWN;
    default: return 0;
  }
}

int Console::mouse_key(const MouseEvent& m) {
  mouse_.row = m.row;
  mouse_.col = m.col;
  switch (m.action) {
    case MouseEvent::Action::Move: return K_MOUSEMOVE;
    case MouseEvent::Action::WheelUp: return K_MWFORWARD;
    case MouseEvent::Action::WheelDown: return K_MWBACKWARD;
    case MouseEvent::Action::Press: return press_key(m.button);
    case MouseEvent::Action::Release: return release_key(m.button);
  }
  return 0;
}

int Console::release_key(MouseEvent::Button b) {
  // Old terminals do not say which button went up: the one held down.
  if (b == MouseEvent::Button::None)
    b = mouse_.left ? MouseEvent::Button::Left : mouse_.right ? MouseEvent::Button::Right : b;
  switch (b) {
    case MouseEvent::Button::Left: mouse_.left = false; return K_LBUTTONUP;
    case MouseEvent::Button::Right: mouse_.right = false; return K_RBUTTONUP;
    case MouseEvent::Button::Middle: return K_MBUTTONUP;
    default: return 0;
  }
}

// --- Sound and the end --------------------------------------------------------------

void Console::tone(double hz, double seconds) {
  if (ended_) return;
  int64_t ms = std::isfinite(seconds) && seconds > 0 ? std::llround(std::min(seconds, 60.0) * 1000) : 0;
  if (options_.sound && hz >= 1 && hz <= 30000) {
    refresh();
    backend_->beep(static_cast<int>(hz), static_cast<int>(ms));
  }
  clock().sleep_ms(ms);
}

void set_after_end(std::function<void()> action) { after_end() = std::move(action); }

void Console::end(std::string_view text) {
  if (ended_) return;
  after_end() = nullptr;
  dispcount_ = 0;
  refresh();
  ended_ = true;
  backend_->end(text);
}

void Console::closed() {
  if (on_closed_) return on_closed_();
  end();
  std::exit(1);
}

}  // namespace con
