// Pieces the form's files share.  Not for callers outside ui/form*.cpp.
#pragma once

#include <string>

#include "platform/xbase/value.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::form {

inline constexpr const char* kEscAbandon = "ESC apasat => Abandon";

// The form being run; StateGuard keeps the outer form's around a nested one.
struct ReadState {
  Window w;
  xb::Value active;
  bool updated = false;
  bool killed = false;
  int forced = 0;  // H_SETNEXTGET: the item edited next
  std::vector<const xb::Array*> refreshed;  // fields whose dependents are being refreshed
  int help_position = 1;                     // the help menu's page, kept for the run
  std::string bottom_image;                  // the bottom row as the form found it
  std::string esc_words = kEscAbandon;       // what Esc says when it leaves the form
};
ReadState& state();
// Taken by the next form read (see NextEscWords).
void set_next_esc_words(std::string words);
bool read_exit();
void set_read_exit(bool on);

class StateGuard {
 public:
  explicit StateGuard(const Window& w);
  ~StateGuard();
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;

 private:
  ReadState saved_;
};

// A date field's error: H_VALDATE's, and a typed date no calendar holds.
inline constexpr const char* kBadDate = "Data eronata !  ESC - abandon";

xb::Value& cargo(const xb::Value& f);
const xb::Value& field_slot(const xb::Value& f, GetSlot s);
int status(const xb::Value& f);
// Blind fields (passwords): BLIND colour, and their text never shown.
bool blind(const xb::Value& f);
std::string field_picture(const xb::Value& f);
std::string field_name(const xb::Value& f);
int screen_row(const Window& w, const xb::Value& item);
int screen_col(const Window& w, const xb::Value& item);
void show_field(const Window& w, const xb::Value& f);
void show_say(const Window& w, const xb::Value& s);
// After f's value changed: its dependents refreshed and revalidated; false
// when one of them fails (f then carries that one's error text).
bool refresh_dependents(const Window& w, const xb::Value& f);

// Shift F1 of forms: exit keys, moving between fields, editing, function keys.
xb::Value help_action();
// The close box and, with a mouse, the bottom-row buttons.
void add_form_buttons(const Window& w);
// The field's help text on the bottom row (the buttons with a mouse).
void show_field_help(const xb::Value& f);
// The editable field (1-based in items) under the mouse, 0 none; offset
// receives the clicked character's place in the field.
int field_under_mouse(const Window& w, const std::vector<xb::Value>& items, int* offset);

xb::Value& format_action();  // __SETFORMAT's action, run at the start of every form

xb::Value read(const Window& w);

}  // namespace vd::form
