// Palettes from the colour table and the colour index in force.
#include "ui/window/palette.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"
#include "ui/window/window.h"

namespace vd {

namespace {

// State for the whole module: the loaded palettes, the 1-based current number (0 when none), and
// the colour index in force.
struct PaletteState {
  std::vector<Palette> list;
  int current = 0;  // 1-based; 0 none
  int colour = C_NORMAL;
};

// Function-local static, created on first use.
PaletteState& state() {
  static PaletteState s;
  return s;
}

using xb::text::trim;
using xb::text::upper_ascii;

// The specification index n applies: index 2 carries the selected and
// unselected colours along with the normal one.
std::string applied_spec(const Palette& p, int index) {
  // With specs a, b and c for NORMAL, SELECTED and UNSELECT, the console receives "a,b,,,c". Every
  // other index is applied alone.
  if (index == C_NORMAL)
    return p.spec(C_NORMAL) + "," + p.spec(C_SELECTED) + ",,," + p.spec(C_UNSELECT);
  return p.spec(index);
}

void apply_colour() {
  PaletteState& s = state();
  // With no valid palette current, the console colours are left untouched.
  if (s.current < 1 || s.current > static_cast<int>(s.list.size())) return;
  con::console().set_colors(applied_spec(s.list[static_cast<size_t>(s.current - 1)], s.colour));
}

}  // namespace

xb::Value Palette::value() const {
  xb::Array a;
  a.emplace_back(name);
  for (const std::string& c : colours) a.emplace_back(c);
  return xb::Value::array(std::move(a));
}

void set_palettes(std::vector<Palette> palettes) {
  PaletteState& s = state();
  s.list = std::move(palettes);
  // A new list always starts at palette 1 and the normal colour, then applies them.
  s.current = s.list.empty() ? 0 : 1;
  s.colour = C_NORMAL;
  apply_colour();
}

const std::vector<Palette>& palettes() { return state().list; }
int current_palette() { return state().current; }
int current_colour() { return state().colour; }

con::Attr palette_attr(int index) {
  PaletteState& s = state();
  // Falls back to the console's colour when no palette is current or when index is outside 2 to
  // 13.
  if (s.current < 1 || index < C_NORMAL || index > C_ERROR) return con::console().color();
  const std::string& spec = s.list[static_cast<size_t>(s.current - 1)].spec(index);
  // Only the part before the first comma counts: a spec "a,b" gives "a".
  return con::parse_color(spec.substr(0, spec.find(',')));
}

int H_SETPALETTE(int n, xb::Value* copy) {
  PaletteState& s = state();
  int previous = s.current;
  // copy receives the texts of the previous palette, or NIL when none was current.
  if (copy) *copy = previous > 0 ? s.list[static_cast<size_t>(previous - 1)].value() : xb::Value();
  // With no palettes loaded, the current number is left unchanged.
  if (s.list.empty()) return previous;
  // An out-of-range n is clamped: 0 selects palette 1, and too large a number selects the last
  // palette.
  s.current = std::clamp(n, 1, static_cast<int>(s.list.size()));
  apply_colour();
  return previous;
}

int H_PALETTENUMBER(const std::string& name) {
  const PaletteState& s = state();
  const int count = static_cast<int>(s.list.size());
  std::string wanted = upper_ascii(trim(name));
  if (!wanted.empty() && wanted != "*") {
    for (int i = 0; i < count; ++i)
      if (s.list[static_cast<size_t>(i)].name == wanted) return i + 1;
  }
  // With no name, "*", or no match, the search looks for the next unnamed palette. It starts after
  // the current window's palette and wraps around: with 5 palettes and start 4 it tries 5, 1, 2,
  // 3, and returns start when none is unnamed.
  Window cur = current_window();
  int start = cur ? std::clamp(cur.num(W_PALETTENO, 1), 1, std::max(count, 1)) : 1;
  for (int step = 1; step < count; ++step) {
    int n = (start - 1 + step) % count + 1;
    if (s.list[static_cast<size_t>(n - 1)].name.empty()) return n;
  }
  return start;
}

int H_SETCOLOR(int index) {
  PaletteState& s = state();
  int previous = s.colour;
  if (index < C_NORMAL || index > C_ERROR) return previous;
  s.colour = index;
  // With no palette current, the fixed spec "N/W" is applied instead.
  if (s.current == 0)
    con::console().set_colors("N/W");
  else
    apply_colour();
  return previous;
}

int H_SETCURSOR(int shape) {
  con::Screen& scr = con::console().screen();
  int previous = static_cast<int>(scr.cursor_shape());
  // Shapes outside 0 to 4, such as the -1 that scripts use to query, leave the cursor unchanged.
  if (shape >= 0 && shape <= 4) scr.set_cursor_shape(static_cast<con::CursorShape>(shape));
  return previous;
}

bool H_SCRISUNICODE() { return con::console().unicode(); }

bool H_BOXSD() {
  const char* v = std::getenv("BOX_SD");
  // True only when BOX_SD reads "ON" after trimming, in any case.
  return v && upper_ascii(trim(v)) == "ON";
}

}  // namespace vd
