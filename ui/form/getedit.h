// The single-field editor under forms, browses and touch windows: one value
// of type C, N, D or L edited in a text buffer shaped by an xBase picture
// (the TRANSFORM picture language, platform/xbase/transform.h).
//
//   GetEditor ed(value, "@R 999-999", settings);
//   ed.set_focus();                      // buffer from the value, cursor home
//   ed.apply_key(key, insert_mode());    // editing and moving keys
//   if (ed.changed()) value = ed.value();
//   ed.draw(row, col, attr);             // the visible part of the buffer
//
// The buffer holds the text as displayed while editing: template literals
// (@R) stay in it and the cursor skips them; numbers show their template
// with the sign and decimal point in place; dates follow SET DATE.  A
// picture with @S<n> shows n characters and scrolls the rest.  Keys that
// leave a field (Up, Down, Enter, Esc ...) are not the editor's: apply_key
// returns false for them and the caller decides.
#pragma once

#include <string>

#include "platform/console/screen.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

class GetEditor {
 public:
  // A value of any other type than C, N, D, L edits as an empty text.
  GetEditor(xb::Value value, std::string picture, const xb::Settings& settings);

  // --- What is edited ---------------------------------------------------------
  char type() const { return type_; }
  const std::string& picture() const { return picture_; }
  const std::string& buffer() const { return buf_; }
  int pos() const { return pos_; }             // cursor in the buffer, 0-based
  bool has_focus() const { return focus_; }
  bool changed() const { return changed_; }    // the buffer differs from the value's
  bool typed_out() const { return typed_out_; }  // typing ran past the last position
  bool upper() const { return upper_; }
  bool allows_high() const { return high_; }   // "@x": characters up to 255
  // A date typed that no calendar holds (31/02/26, 00/00/00): the value
  // would come out empty, so the typing is kept for the user to correct.
  bool bad_date() const;
  // The value the buffer stands for (the original when unchanged).
  xb::Value value() const;
  const xb::Value& original() const { return original_; }

  // --- Focus and reloading ----------------------------------------------------------
  void set_focus();                  // buffer from the value, undo point, cursor home
  void kill_focus();                 // buffer shown as the value's display form
  void reset();                      // the buffer from the value, cursor home
  void set_value(xb::Value v);       // a new value (an action changed it); reloads
  void undo();                       // the value the field had when entered
  void clear();                      // an empty buffer of the field's type

  // --- Editing (characters from 32 up) ----------------------------------------------
  bool insert(unsigned char c);      // false: not accepted at the cursor
  bool overstrike(unsigned char c);
  void backspace();
  void del();
  void del_word_right();
  void del_end();
  void to_decpos();                  // numbers: integer part right-aligned, cursor after "."
  void toggle_minus();               // numbers: the sign

  // --- Cursor -----------------------------------------------------------------------
  void left();
  void right();
  void home();
  void end();
  void set_pos(int p);               // nearest editable position at or after p

  // Editing and moving keys (characters, Left, Right, Backspace,
  // Del, Ctrl T, Ctrl Y, Ctrl U); "." or "," in a number go to the decimals.
  // Home and End are the caller's: forms move between fields with them.
  // false: a key the editor does not handle.
  bool apply_key(int key, bool insert_mode);

  // --- Screen -----------------------------------------------------------------------
  int width() const;                 // the window on the buffer (@S<n> or the buffer's length)
  int offset() const { return offset_; }  // first buffer position shown
  std::string visible() const;       // the shown part of the buffer
  int cursor_col() const { return pos_ - offset_; }
  // Draws at (row, col): the edit buffer with focus, the value's display
  // form without; puts the cursor on the edited character with focus.
  // Masked: every character but a blank shows as "*" (secrets).
  void draw(int row, int col, con::Attr attr, bool masked = false) const;
  // The text drawn without focus.
  std::string display() const;

 private:
  bool editable(int p) const;
  bool accepts(int p, unsigned char& c) const;
  int next_editable(int p, int step) const;
  int first_editable() const { return next_editable(0, 1); }
  int last_editable() const;
  void load_buffer();
  void after_edit(bool moved_out);
  void scroll_to_cursor();
  void shift_left(int from);
  std::string empty_buffer() const;
  void parse_picture();

  xb::Value value_;
  xb::Value original_;
  std::string picture_;
  std::string funcs_;      // picture function letters, upper case
  std::string tmpl_;       // template, one character per buffer position ("" none)
  xb::Settings settings_;
  char type_ = 'C';
  std::string buf_;
  int pos_ = 0;
  int offset_ = 0;
  int scroll_ = 0;         // @S<n>, 0 none
  bool focus_ = false;
  bool changed_ = false;
  bool typed_out_ = false;
  bool clear_first_ = false;  // numbers and @K: the first character clears the buffer
  bool upper_ = false;
  bool high_ = false;
  bool minus_ = false;
};

// Standalone editing of one value on the screen at (row, col): keys from
// the console until one the editor does not handle; the value is updated
// only when the ending key is not Esc.  Returns the key that ended.
int edit_value(xb::Value& value, const std::string& picture, int row, int col, con::Attr attr);

}  // namespace vd
