// Text editors: the memo editor MEMOEDIT (a text area that hands the keys
// it does not handle itself to a user function), the editor window (kind
// "e") whose user functions H_MEMOF_V and H_MEMOF_E give it its behaviour,
// and the file commands H_VIEWFILE and H_EDITFILE.
//
// Text: lines end with CR LF (hard) or the soft break 8D 0A that word wrap
// makes after the blank it breaks at; a tab becomes tab-size blanks.  Keys
// are the program's key codes.  Selection and clipboard: Shift with Left,
// Up, Right, Down, Home or End selects from the cursor, Ctrl A the whole
// text; Ctrl C copies, Ctrl X and Shift Del cut, Ctrl V and Shift Ins paste.
//
// User-function protocol: fn(mode, line, column - 1, NIL); modes 0 idle,
// 1 a key the editor did not handle (text unchanged), 2 the same with the
// text changed, 3 initialisation.  The code returned:
//
//   CODE  EFFECT
//   0     default: an unhandled ASCII, Alt W, Ctrl W, Esc, Ins or
//         selection key is handled by the editor
//   32    ignore the key
//   33    the key is data (a byte below 32 is inserted)
//   34    word wrap on / off
//   35    vertical scrolling on / off
//   100   one word right
//   101   to the last line and its end
//   110   nothing
//   other a key: 1-31 inserted as that byte, 513-538 run as that key
#pragma once

#include <optional>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

// The text area: the lines, the cursor and the editing operations.
class MemoText {
 public:
  MemoText(const std::string& text, int line_len, int tab, bool wrap);

  // An editing or moving key; false when the key means nothing here.
  bool handle(int key);
  void insert_byte(char c);
  void word_right();
  void to_end();
  std::string text() const;

  struct Pos {
    int line = 0, col = 0;  // 0-based
  };
  Pos cursor() const { return {row_, col_}; }
  // The selection: from the anchor that a shifted cursor key (or Ctrl A)
  // set to the cursor.  selected_span gives the columns [first, last) of a
  // line that it covers (first == last: none), a line end it crosses
  // counting as one column past the line's text.
  bool selected() const;
  std::pair<int, int> selected_span(int line) const;
  std::string selected_text() const;  // hard ends as CR LF, soft ends dropped
  void set_cursor(int line, int col);
  const std::vector<std::string>& lines() const { return lines_; }
  char at(int line, int col) const;  // blank outside the text
  void put(int line, int col, char c);  // overwrites, padding with blanks

  int height = 1, width = 1;  // the visible area
  int top = 0, left = 0;      // first line and column shown
  bool insert = true, wrap = true, edit = true;
  // Up, Down, PgUp and PgDn scroll the text under a cursor that keeps its
  // row in the area.
  bool scroll_mode = false;
  bool changed = false, saved = false, done = false;

 private:
  bool move(int key);
  void scroll(int lines);
  void fit_cursor();
  bool selection_key(int key);
  bool take_selection(int key);
  std::pair<Pos, Pos> ordered() const;
  void erase_selection();
  void paste(const std::string& text);
  void wrap_line(int line);
  void split_line();
  void join_next();
  void delete_word_right();
  void delete_word_left();
  void reformat();
  void word_left();
  int line_len_, tab_;
  std::vector<std::string> lines_;
  std::vector<bool> soft_;  // the line ends with a soft break
  int row_ = 0, col_ = 0;
  std::optional<Pos> anchor_;
};

// The clipboard of every editor of the program: what Ctrl C and Ctrl X
// took last, what Ctrl V inserts.
std::string& memo_clipboard();

// MEMOEDIT(cText, nTop, nLeft, nBottom, nRight, lEdit, xUserFunction,
// nLineLength, nTabSize, nTextBuffRow, nTextBuffColumn, nWindowRow,
// nWindowColumn); the arguments as the script gives them (NIL: default).
xb::Value MEMOEDIT(std::span<const xb::Value> args);

// The editor of the MEMOEDIT running now (nullptr when none).
MemoText* running_memo();
// The key the running editor read last.
int memo_last_key();

// Box-drawing characters of code page 437 and their line patterns: four
// letters up, left, down, right, each 'S', 'D' or ' '.
char box_char(const std::string& pattern);
std::string box_pattern(char c);

Window H_NEWMEMO(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                 const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                 const xb::Value& params);
// The text a memo window's editor ended with, without the soft line
// breaks of its word wrap; for a character field (trim_end) without the
// empty lines and blanks at its end.
std::string memo_window_text(const Window& w, bool trim_end);
// A memo window's run that runs the editor again while `keep`, given the
// window it was confirmed in, refuses its text (keep shows why).  A
// view-only window (editable false) or an editor left with Esc returns at
// once; a view-only window left with Ctrl W gives its own Ctrl W exit
// key's result.
xb::Value memo_run_until_kept(xb::Value editor_run, std::function<bool()> editable,
                              std::function<bool(const Window&)> keep);
int H_MEMOF_V(int mode, int line, int col);
int H_MEMOF_E(int mode, int line, int col);
void DISP_MEMOSTAT(const Window& w, int line, int col);
void H_ASCII_HELP();

xb::Value H_VIEWFILE(const std::string& file, const std::string& title, int width, int page_len,
                     const std::string& ops);
bool H_EDITFILE(const std::string& file, const std::string& title, int width, int page_len,
                const std::string& ops);

void register_editor_functions(xb::Registry& r);

}  // namespace vd
