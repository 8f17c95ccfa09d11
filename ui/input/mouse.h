// The mouse: presence, clickable zones of windows, the row of buttons on
// the bottom screen rows, the close box, and dragging windows.
//
// MouseZone (an xBase array of seven):
//   {cId, nTop, nLeft, nBottom, nRight, cText, lActive}
// cId is one letter; lookups match zones whose id begins with the letter
// asked for (case matters).  Ids in use: bottom row "?" Help, "h" F1,
// "f" Fx, "x" Esc, "S" Enter, "P" paste, "A"/"Z" first/last, "u"/"d"
// previous/next, "U"/"D" page up/down; "X" the close box on the frame;
// "M" a menu or option item (cText holds the item's number); "F" a filter
// cell of a browse.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

enum ZoneSlot : size_t { Z_ID = 1, Z_TOP, Z_LEFT, Z_BOTTOM, Z_RIGHT, Z_TEXT, Z_ACTIVE };

xb::Value new_zone(const std::string& id, int top, int left, int bottom, int right,
                   const xb::Value& text = xb::Value(""), bool active = true);

bool H_MPRESENT();            // H_MOUSE is not OFF (cached) and the console has a mouse
bool H_MPRESENT(bool on);     // sets the cached flag
bool H_MSTART();              // forgets the cached flag
bool H_MEVENT(int key);       // 1001 .. 1007
bool H_MLEFTDOWN();
bool H_MOVERW(const Window& w);

// What H_MZONE finds: the first active zone under the mouse.
struct ZoneHit {
  int index = 0;  // 1-based position in the window's zone list
  std::string id;
  xb::Value text;
  int top = 0, left = 0, bottom = 0, right = 0;
};
std::optional<ZoneHit> H_MZONE(const Window& w, const std::string& id = "");
// The zone's active flag (the zone under the mouse when index is none);
// sets it when active is given.  false when there is no such zone.
bool H_MSETACTIVE(const Window& w, std::optional<bool> active, std::optional<int> index = {});
bool H_MEXIT(const Window& w);  // does w show a close box
// Appends the close-box zone "X" when H_MEXIT allows it.
void add_close_zone(const Window& w);

// Bottom-row buttons: each spec entry {id, label [, lActive]} appends a zone
// spanning the last two rows, centred as one row with a blank between them.
xb::Value H_BLD24MZONES(xb::Value zones, const xb::Value& spec);
int H_ROW24MZONES();
void H_PMESSMZONE(const xb::Value& zones);
// Whether w has an active zone on the two bottom rows ending on the last.
bool has_bottom_buttons(const Window& w);

// Drags w while the left button is down; bMoved gets (w, rows, columns).
bool H_MOVEWINDOW(const Window& w, const xb::Value& moved = {});
// The key reader of record views: bottom-row buttons from zones (an array),
// Fx < > Esc (.T.) or Fx Esc (anything else).
int X_READVWK(const Window& w, const xb::Value& zones = {});

// Forgets the cached mouse presence and button flag (tests).
void reset_mouse();

void register_mouse_functions(xb::Registry& r);

}  // namespace vd
