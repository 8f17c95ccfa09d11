// The text viewer (window kind "v"): a text file of any size shown without
// loading it.  Only the lines on screen are read, by byte offset, forwards
// or backwards; the view scrolls both ways, freezes rows and columns at the
// cursor, searches, and follows a file another station rewrites.
//
// Lines end at CR LF, a lone CR or a lone LF; a tab shows as one blank, so
// every text position is one byte of the file.  A line longer than the
// line-length limit is cut into pieces of that length when wrapping (each a
// screen line with its own offset), otherwise only its start is shown.  The
// pieces are the same whichever direction the line is read from.
//
// xItems: {"FILE:" + name}.  xParams: {mode, tab, lWrap, -, page length,
// limit, cursor row, cursor column, first line, first column}.  xState
// mirrors the view after every key (see ViewSlot in viewer_internal.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

// Reads the screen lines of a file by offset.
class TextLines {
 public:
  TextLines(int fd, int limit, bool wrap) : fd_(fd), limit_(limit), wrap_(wrap) {}
  // The line (piece) starting at off: its text (tabs as blanks) and the
  // offset of the next one; false at the end of the file.
  bool next(int64_t off, std::string& text, int64_t& next_off) const;
  // The start of the line before the one at off; none at the start.
  std::optional<int64_t> prev(int64_t off) const;
  int limit() const { return limit_; }
  int fd() const { return fd_; }

 private:
  std::string read_at(int64_t off, size_t n) const;
  int64_t line_start(int64_t pos) const;
  int fd_;
  int limit_;
  bool wrap_;
};

Window H_NEWTEXTWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                       const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                       const xb::Value& params);

// Prints a file ("FILE:" + name, or "HANDLE:" + an open file's number,
// read from its start and left at its position) into a begun job; width
// 1-2048 (254 otherwise).  false when it was refused or stopped (Esc, the
// last page); the caller ends the job.
bool H_PRINTTEXT(const xb::Value& job, const xb::Value& source, int tab = 4, bool no_footer = false,
                 const xb::Value& width = {});
// The same for a text: soft ends made hard, tabs expanded, word-wrapped.
bool H_PRINTMEMO(const xb::Value& job, const std::string& text, int tab = 4, bool no_footer = false,
                 const xb::Value& width = {});
std::vector<std::string> memo_print_lines(const std::string& text, int tab, int width);

// The run loop of a viewer window.
xb::Value run_viewer(const Window& w);
// The open file of a viewer (0 when none).
int viewer_handle(const Window& w);

void register_viewer_functions(xb::Registry& r);

}  // namespace vd
