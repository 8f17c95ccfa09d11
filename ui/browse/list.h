// List windows (kind "l"): numbered rows that the caller holds in memory,
// one line per row, under column headings, with a highlighted current row.
// The file manager (ui/filemgr.h) is a list window with the letter "d".
//
// LColumn (an xBase array of four): {xHeading, bValue, cPicture, nPos}
//   xHeading  the heading (its length is the column's width) or, for a list
//             without headings, the width as a number
//   bValue    gives the column's value for a row number
//   nPos      offset from the contents' left edge, set at creation
// ListPos, the window's xParams: {current row, line of it, row count}; row
// 0 for an empty list.  xState: {visible lines, first line's screen row,
// contents' left column}.
//
//   ┌──────────┬──────┐
//   │Nume      │Suma  │   headings (colour 5)
//   ├──────────┼──────┤
//   │alfa      │    12│   line 1
//   │beta      │     7│   line 2 = current (colour 3)
//   └──────────┴──────┘
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

enum LColumnSlot : size_t { LC_HEADING = 1, LC_VALUE, LC_PICTURE, LC_POS };
enum ListPosSlot : size_t { LP_ROW = 1, LP_LINE, LP_COUNT };

xb::Value H_NEWLCOLUMN(const xb::Value& heading, const xb::Value& value, const xb::Value& picture = {});

// A list window; an empty top gives 5, an empty bottom the last row but
// five, an empty left centres the columns.  Callers add Enter, Esc and
// their other exit keys; without an exit key, Enter ends with .T.
Window H_NEWLISTWINDOW(const std::string& type, Coord top, Coord left, Coord bottom,
                       const xb::Value& title, const xb::Value& palette, const xb::Value& columns,
                       const xb::Value& list_pos);

// Painting and moves; each works on a created window by activating it for
// the call.  Impossible moves beep.
void HL_REFRALL(const Window& w);
void HL_PUTLINE(const Window& w, int line, int row);
void HL_UP(const Window& w);
void HL_DOWN(const Window& w);
void HL_HOME(const Window& w);
void HL_END(const Window& w);
void HL_PGUP(const Window& w);
void HL_PGDN(const Window& w);

// The help pages of the active list window.
void H_LWINHELP();

// What the run loop and callers read back.
struct ListPos {
  int row = 0, line = 0, count = 0;
};
ListPos list_pos(const Window& w);
int list_visible(const Window& w);

// The run loop of list windows (the file manager has its own).
xb::Value run_list(const Window& w);

// A pick list over rows of texts held by the caller: one heading per
// column (its length is the width), Enter "Revenire cu selectie" and Esc
// "Revenire fara selectie".  The chosen row (1-based), 0 after Esc or on
// an empty list; start is the row current at first.
struct PickColumn {
  std::string heading;
  std::vector<std::string> values;
};
int pick_list(Coord top, Coord left, Coord bottom, const std::string& title, const xb::Value& palette,
              const std::vector<PickColumn>& columns, int start = 1);

void register_list_functions(xb::Registry& r);

}  // namespace vd
