// The viewer's working state, shared by the viewer*.cpp files only.  The
// state lives in C++ while the window lives and is copied into xState
// after every step, where scripts read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/session/wait_notice.h"
#include "output/view/viewer.h"

namespace vd::viewer {

// xState slots (1-based).
enum ViewSlot : size_t {
  VS_LINES = 1, VS_HANDLE, VS_STAMP, VS_ROWS, VS_COLS, VS_LIMIT, VS_BLOCK, VS_CURROW, VS_CURCOL,
  VS_TOPLINE, VS_LEFTCOL, VS_FROZENROWS, VS_FROZENCOLS, VS_HOMEOFFSET, VS_HOMELINE, VS_HOMECOL, VS_TAB,
  VS_FOUNDLINE1, VS_FOUNDLINE2, VS_FOUNDCOL1, VS_FOUNDCOL2, VS_SEPFROM, VS_SEPTO, VS_WRAP, VS_SLOTS = VS_WRAP
};

struct Line {
  int64_t off = 0;
  std::string text;
};

struct View {
  std::string file;
  int fd = -1;
  std::string stamp;
  bool gone = false;  // the file vanished (or never was): every key beeps
  int rows = 1, cols = 1, limit = 1024, tab = 4, page_len = 66;
  bool wrap = true;
  int cur_row = 1, cur_col = 1;  // 1-based in the text area
  int64_t top_off = 0, top_line = 1;
  int left_col = 1;
  std::vector<Line> frozen;  // the frozen rows
  std::vector<Line> lines;   // the scrollable lines on screen
  int frozen_cols = 0;
  int64_t home_off = 0, home_line = 1;
  int home_col = 1;
  int64_t found_line = 0;
  int found_col1 = 0, found_col2 = 0;
  std::string search = std::string(20, ' ');
  int screen_top = 0, screen_left = 0;  // the text area's first cell
  int status_row = -1, status_right = 0, contents_left = 0;

  TextLines reader() const { return TextLines(fd, limit, wrap); }
  int frozen_rows() const { return static_cast<int>(frozen.size()); }
  int scroll_rows() const { return rows - frozen_rows(); }
  int scroll_cols() const { return cols - frozen_cols; }
  int64_t line_no() const;  // the cursor's line (0 for an empty file)
  int col_no() const;       // the cursor's text column
  const Line* cursor_line() const;
};

View* view_of(const Window& w);
// Reads the scrollable lines from top_off.
void fill(View& v);
// Paints the text area and the status line; mirrors the state into xState.
void paint(const Window& w, View& v);
void sync(const Window& w, const View& v);
// Reopens the file and shows its first page (Ctrl L).
void reload(const Window& w, View& v);
// The file's date and time, "" when it cannot be read.
std::string file_stamp(const std::string& file);
// Moves the page so that line number `line` at offset `off` is on the
// cursor row, reading backwards for the lines above it.
void place_on_cursor_row(View& v, int64_t off, int64_t line);

// The run loop's moves; each beeps when it cannot move.
bool handle_move(const Window& w, View& v, int key);
void freeze(View& v);
void search(const Window& w, View& v);
void viewer_help(const Window& w);

}  // namespace vd::viewer
