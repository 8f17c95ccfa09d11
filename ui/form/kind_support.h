// Pieces the run loops of the message, option-box and menu kinds share:
// the help topic of a run, reading the next key (replaying the click that
// made a window current), exit keys, the bottom-row buttons under the
// mouse, and texts written in a colour index of the window's palette.
// Not for callers outside the kinds' own files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::kind {

// A run's help topic: a private H_DOCOPEL holding topic for the length of
// the run, unless the window keeps its caller's topic (option K).  Other
// privates the run creates end with it too.
class HelpTopic {
 public:
  HelpTopic(const Window& w, const char* topic, bool keep = false);

 private:
  xb::Runtime::PrivateScope scope_;
};

// The next key of a run loop: the click that made w current (cMouseMark
// "A") is handed back once, else H_INKEY with the wait (0 for ever).
int next_key(const Window& w, std::optional<double> wait = 0.0);

// The exit key of w with that code, or NIL.
xb::Value exit_key(const Window& w, int code);
// Runs an exit key's action with the window; a key without action gives NIL.
xb::Value run_exit_key(const Window& w, const xb::Value& key);
// Adds (or replaces) an exit key or function key with a fixed result.
void set_exit_key(const Window& w, int code, const std::string& help, const xb::Value& result);
void set_exit_key_action(const Window& w, int code, const std::string& help,
                         const xb::Value& action);
void set_func_key_action(const Window& w, int code, const std::string& help,
                         const xb::Value& action);
// Where Enter is an exit key, a left press and a double click take its
// action (and its result).
void mouse_keys_follow_enter(const Window& w);

// Whether a mouse event counts as one that ends w's run: over another
// window of a group being run.
bool over_other_group_window(const Window& w);

// The id of the active zone of w under the mouse ("" for none).
std::string zone_under_mouse(const Window& w);
// The number held by the "M" zone under the mouse, 0 when none.
int item_under_mouse(const Window& w);

// Repaints the bottom-row buttons when the mouse moves onto one of them
// (or the close box) and once more when it leaves them.
class ButtonHover {
 public:
  void moved(const Window& w);

 private:
  bool over_ = false;
};

// Bottom-row buttons "?" Help, "f" Fx, "x" Esc (only Esc when esc_only).
void add_bottom_buttons(const Window& w, bool esc_only = false);

// A window action that calls fn with the window it is given.
using WindowFn = xb::Value (*)(const Window&);
xb::Value window_block(WindowFn fn, std::string text = "{|w| ...}");

// Text in a colour index of the current palette.
void put(int row, int col, const std::string& text, int colour);
// A text cut or padded with blanks to width.
std::string fit(const std::string& text, int width);
// A window type with the kind letter put first unless it holds it already.
std::string with_kind(std::string type, char kind);
// A window's title slot as text ("" when it holds none).
std::string title_text(const xb::Value& title);

// Texts from an array of texts (anything else counts as "").
std::vector<std::string> texts_of(const xb::Value& v);
xb::Value array_of(const std::vector<std::string>& texts);
// A numeric element (1-based) of an array, def when missing.
int num_at(const xb::Value& array, size_t i, int def = 0);
void set_at(const xb::Value& array, size_t i, xb::Value v);

}  // namespace vd::kind
