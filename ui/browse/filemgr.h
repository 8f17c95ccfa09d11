// The file manager: a list window (kind "l" with the letter "d") over a
// directory: ".." first, then the folders, then the files matching a mask.
// Enter on a folder opens it, on a file (or Ctrl Enter, Alt Enter on
// anything) chooses it.
//
// xParams {current row, line, count, path and mask, chosen file}.
// xState  {visible lines, first line's row, contents' left column,
//          entries, folder (ending with "/"), mask}; an entry is
//          {name, size, date, time "hh:mm:ss", attributes ("D" folder)}.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

enum FileManParam : size_t { FM_PATHMASK = 4, FM_CHOSEN = 5 };
enum FileManState : size_t { FM_ENTRIES = 4, FM_FOLDER, FM_MASK };

// aState[4] is the starting path and mask; a sixth element .T. gives every
// entry an extra empty element.
Window H_NEWFILEMAN(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                    const xb::Value& palette, const xb::Value& state);
// Runs a file manager (palette "*"); the chosen file's full name or "".
std::string H_FILEMAN(Coord top, Coord left, Coord bottom, const std::string& path_mask);
// Reads the directory again and repaints.
void H_RESCANFMAN(const Window& w);

// The part before the first "." padded to 9, then up to 3 extension
// characters; names without a point, and ".", unchanged.
std::string H_ALIGNEXT(const std::string& name);

// Whether a name matches a mask of "*" and "?" (letters in any case;
// "*.*" matches every name, as "*" does).
bool mask_matches(const std::string& mask, const std::string& name);

// A directory listing in a table (fields MNAME C 12, MDATE D, MTIME C 8,
// MSIZE N 12, MATTR C 3).  Phase 1 creates the table cName and opens it
// exclusively in the current work area (false when it cannot); phase 2
// fills the table open in the current area with the entries matching the
// path and mask cName (emptied first unless keep; folders too when the
// attributes hold "D"), sorted newest first (sort .T.), by name (.F.) or
// not at all (NIL), keeping those the filter block accepts, and goes to
// the first record; phase 3 closes it and erases cName.
bool H_DIRDBF(int phase, const std::string& name, bool keep = false, const xb::Value& sort = {},
              const std::string& attributes = "", const xb::Value& filter = {});

void register_filemgr_functions(xb::Registry& r);

}  // namespace vd
