// Bottom-row messages of the three levels and the option box
// that most programs' blocking messages are.
#include "ui/window/messages.h"

#include <algorithm>

#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/messages_internal.h"
#include "ui/window/palette.h"
#include "ui/window/prompts.h"

namespace vd {

// --- Bottom-row messages ---------------------------------------------------------

// Kept by the HeldWarnings holding now: true when kept.
bool held_warning(const std::string& text, std::optional<double> wait, bool notice = false);

namespace {

con::Screen& screen() { return con::console().screen(); }

using xb::text::trim;

// What a message borrows and gives back: cursor, device, and (after a
// wait) the bottom row.
class MessageState {
 public:
  MessageState()
      : shape_(screen().cursor_shape()), row_(screen().cursor_row()), col_(screen().cursor_col()),
        device_(current_device()), bottom_(screen().save(last_row())) {}
  ~MessageState() {
    if (restore_row_) screen().restore(last_row(), bottom_);
    screen().set_cursor_shape(shape_);
    screen().set_cursor(row_, col_);
    set_device(device_);
  }
  MessageState(const MessageState&) = delete;
  MessageState& operator=(const MessageState&) = delete;
  void restore_row() { restore_row_ = true; }
  static con::Rect last_row() { return {screen().max_row(), 0, screen().max_row(), screen().max_col()}; }

 private:
  con::CursorShape shape_;
  int row_, col_;
  std::string device_;
  std::string bottom_;
  bool restore_row_ = false;
};

// Centres text on the cleared last row; returns the column after it.
int show_on_last_row(const std::string& text, int colour) {
  con::Screen& scr = screen();
  std::string shown = text.substr(0, static_cast<size_t>(scr.cols()));
  con::Attr a = palette_attr(colour);
  scr.clear(MessageState::last_row(), a);
  int col = (scr.cols() - static_cast<int>(shown.size())) / 2;
  scr.put(scr.max_row(), col, shown, a);
  return col + static_cast<int>(shown.size());
}

// One key for a waiting message; mouse movement and right releases do not
// count.  0 when the time ran out.
int wait_for_key(double seconds) {
  con::Console& c = con::console();
  const int64_t deadline = c.clock().now_ms() + static_cast<int64_t>(seconds * 1000.0 + 0.5);
  for (;;) {
    std::optional<double> wait = 0.0;
    if (seconds > 0) {
      int64_t left = deadline - c.clock().now_ms();
      if (left <= 0) return 0;
      wait = static_cast<double>(left) / 1000.0;
    }
    int key = H_INKEY(wait);
    if (key != 1001 && key != 1005) return key;
  }
}

std::string key_text(int key) {
  return key > 0 && key < 256 ? std::string(1, static_cast<char>(key)) : std::string();
}

HeldWarnings*& holding() {
  static HeldWarnings* h = nullptr;
  return h;
}

// What a waiting message does with the keys typed before it: drops them
// (the usual message, which stops typed input), or sets them aside and
// puts them back after it (a warning told after a save, while the clerk
// may be typing the next document).
enum class TypedAhead { kDrop, kSetAside };

std::string bottom_message(int level, const std::string& text, std::optional<double> wait,
                           TypedAhead typed = TypedAhead::kDrop) {
  if (level == 1 && held_warning(text, wait)) return "";
  const bool batch = level > 0 && batch_mode();
  if (batch && !batch_detail::stop_on_error()) {
    batch_detail::collect(level, text);
    return "";
  }
  MessageState saved;
  set_device("SCREEN");
  int end = show_on_last_row(wait ? trim(text) + " ..." : text, C_HELP + level);
  if (batch) {
    batch_detail::tell(text);
    H_END(kEndConfig, text);
  }
  if (level == 2) H_BEEPERR();
  if (level == 1) H_BEEPWAR();
  if (!wait) return " ";
  saved.restore_row();
  if (batch_mode()) return "";  // an unattended run never waits
  std::optional<con::TypeaheadAside> aside;
  if (typed == TypedAhead::kSetAside) aside.emplace(con::console());
  else con::console().clear_typeahead();
  screen().set_cursor(screen().max_row(), end);
  screen().set_cursor_shape(con::CursorShape::Normal);
  return key_text(wait_for_key(std::max(*wait, 0.0)));
}

}  // namespace

bool held_warning(const std::string& text, std::optional<double> wait, bool notice) {
  HeldWarnings* h = holding();
  if (!h || !wait || *wait <= 0) return false;
  h->kept_.push_back({text, *wait, notice});
  return true;
}

HeldWarnings::HeldWarnings() : outer_(holding()) { holding() = this; }

HeldWarnings::~HeldWarnings() { stop(); }

void HeldWarnings::stop() {
  if (!holding_) return;
  holding_ = false;
  if (holding() == this) holding() = outer_;
}

void HeldWarnings::show() {
  stop();
  std::vector<Kept> kept;
  kept.swap(kept_);
  for (const Kept& k : kept) {
    if (k.notice) show_notice(k.text, k.seconds);
    else (void)bottom_message(1, k.text, k.seconds, TypedAhead::kSetAside);
  }
}

void show_notice(const std::string& text, double seconds) {
  if (held_warning(text, seconds, true)) return;
  if (batch_mode()) {
    (void)bottom_message(1, text, std::nullopt);
    return;
  }
  MessageState saved;
  set_device("SCREEN");
  // Shown as a timed message is, which it is: it goes on its own.
  (void)show_on_last_row(trim(text) + " ...", C_WARNING);
  H_BEEPWAR();
  saved.restore_row();
  con::console().pause(static_cast<int64_t>(seconds * 1000.0 + 0.5));
}

std::string stop_typed_ahead(const std::string& text) {
  if (!batch_mode()) con::console().drop_typeahead();
  return H_MESERR(text, 0);
}

std::string H_MESERR(const std::string& text, std::optional<double> wait) {
  return bottom_message(2, text, wait);
}

std::string H_MESWAR(const std::string& text, std::optional<double> wait) {
  return bottom_message(1, text, wait);
}

std::string H_MESHLP(const std::string& text, std::optional<double> wait) {
  return bottom_message(0, text, wait);
}

bool H_UTVERMORVENT() {
  H_MESERR("Pentru aceasta operatie utilizati versiunea Windows a programului !", 0);
  return false;
}

// --- The option box as one call ------------------------------------------------------

int H_OPTIONBOX(const std::string& title, const std::vector<std::string>& lines,
                const std::vector<std::string>& buttons, int default_button,
                const std::string& palette) {
  if (buttons.empty()) return 0;
  Window w = H_NEWOPTIONS("", std::nullopt, std::nullopt,
                          title.empty() ? xb::Value() : xb::Value(title),
                          palette.empty() ? xb::Value() : xb::Value(palette), lines, buttons,
                          default_button);
  xb::Value ok = H_POPUPWINDOW(w);
  return ok.is_logical() && ok.logical() ? chosen_option(w) : 0;
}

// --- The framework's prompts -----------------------------------------------------------

namespace {

// Every program with a screen shows its messages through this file, so the
// screen answers the framework from the start of any program it is part of.
[[maybe_unused]] const bool prompts_installed = (install_ui_prompts(), true);

}  // namespace

bool function_available(const std::string& name) {
  if (nl::registered(name)) return true;
  H_MESERR("Functia " + name + " nu este disponibila !", 0);
  return false;
}

}  // namespace vd
