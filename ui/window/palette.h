// Colour palettes: the active rows of the colour table (alias col), and
// the colour index every window and kind selects its colours by.
//
//   INDEX  ENTRY      USED FOR
//   1      name       (trimmed, upper case; may be empty)
//   2      NORMAL     normal text; applied as NORMAL,SELECTED,,,UNSELECT
//   3      SELECTED   the selected item
//   4      UNSELECT   unselected items
//   5      BRIGHT     headings
//   6      LOCKED     locked fields
//   7      BLIND      blind fields
//   8      TITLE      window titles
//   9      BORDER     frames
//   10     ACTBORDER  the active window's frame
//   11     HELP       help line
//   12     WARNING    warning line
//   13     ERROR      error line
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/console/color.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

enum ColourIndex : int {
  C_NORMAL = 2, C_SELECTED, C_UNSELECT, C_BRIGHT, C_LOCKED, C_BLIND, C_TITLE,
  C_BORDER, C_ACTBORDER, C_HELP, C_WARNING, C_ERROR
};

struct Palette {
  std::string name;
  std::array<std::string, 12> colours;  // index 2..13 at [index - 2]
  const std::string& spec(int index) const { return colours[static_cast<size_t>(index - 2)]; }
  xb::Value value() const;  // the 13 texts as an xBase array
};

// Loads the palettes from cFile + ".DBF" in the working folder, else from
// cPath + cFile + ".DBF"; ends the program (level 1) when neither gives
// a palette.  Then palette "BACKGROUND" (else 1) and colour 2 are current.
bool H_LOADCOLORS(const std::string& path, const std::string& file);
// The previous number; copy receives the palette that was current.
int H_SETPALETTE(int n, xb::Value* copy = nullptr);
int H_PALETTENUMBER(const std::string& name);
int H_SETCOLOR(int index);  // returns the previous index
int H_SETCURSOR(int shape); // returns the previous shape
bool H_SCRISUNICODE();
bool H_BOXSD();

// Module state, for the window layer and tests.
void set_palettes(std::vector<Palette> palettes);  // palette 1 and colour 2 current
const std::vector<Palette>& palettes();
int current_palette();       // 0 when none is loaded
int current_colour();        // the colour index in force
// The attribute of a colour index of the current palette (its first pair);
// the console's standard colour when no palette is loaded.
con::Attr palette_attr(int index);

void register_palette_functions(xb::Registry& r);

}  // namespace vd
