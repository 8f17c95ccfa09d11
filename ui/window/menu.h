// Menus: menu bars (kind "b"), pull-downs (kind "p") and buttons (kind
// "t", a pull-down shown as a one-row window).
//
// BCmd, a menu-bar command (an xBase array of four):
//   {cText, xAction, xReserved, bPrepare}
//   xAction is a block run when the command is chosen, or the array of
//   PCmd of its pull-down; bPrepare runs when the command becomes current,
//   before its pull-down is used (it may fill the pull-down's list).
// PCmd, a pull-down command:
//   {cText, bAction, xReserved, nShortcut}
//   a text that (trimmed) begins and ends with "-" or the box line byte C4
//   is a separator that the arrow keys and the mouse skip.
//
// A bar runs in one of two modes:
//   open    no command prepares and no browse is served: the current
//           command's pull-down is always open; Left and Right move it
//   closed  some command prepares, or a browse is served: the bar
//           highlights commands, opens a pull-down on Enter or a click and
//           reads keys with a 0.333-second time-out so idle preparing runs
//
// Results: xParams of a bar is {bar command, pull-down command (0 none)},
// of a pull-down {command}; both hold the current choice even after Esc.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

enum BCmdSlot : size_t { BC_TEXT = 1, BC_ACTION, BC_RESERVED, BC_PREPARE };
enum PCmdSlot : size_t { PC_TEXT = 1, PC_ACTION, PC_RESERVED, PC_SHORTCUT };

xb::Value H_NEWBCMD(const std::string& text, const xb::Value& action = {},
                    const xb::Value& reserved = {}, const xb::Value& prepare = {});
xb::Value H_NEWPCMD(const std::string& text, const xb::Value& action = {},
                    const xb::Value& reserved = {}, int shortcut = 0);
bool is_separator(const std::string& text);

// A menu bar at row top (default 1); an empty left centres it.
Window H_NEWMENUBAR(const std::string& type, Coord top, Coord left, Coord right,
                    const xb::Value& title, const xb::Value& palette, const xb::Value& commands,
                    int bar = 1, int pull = 0);
// A pull-down; empty top centres it vertically; with left and right empty
// it is centred, with only right it ends there.
Window H_NEWPULLDOWN(const std::string& type, Coord top, Coord left, Coord right,
                     const xb::Value& title, const xb::Value& palette, const xb::Value& commands,
                     int selected = 1);
// A button: a pull-down one row high showing its current command (top
// default the middle row); Up and Down change the command.
Window H_NEWBUTTON(const std::string& type, Coord top, Coord left, Coord right,
                   const xb::Value& title, const xb::Value& palette, const xb::Value& commands,
                   int selected = 1);

// The run loop of a bar; file is the browse the bar serves (or none).
xb::Value RUNMENUBAR(const Window& bar, const Window& file = {});

// The choices read after a run.
int pulldown_choice(const Window& pulldown);
std::pair<int, int> menubar_choice(const Window& bar);

// The help pages of a menu: exit keys, navigation keys, function keys.
void H_HLPMENU(const Window& w);
// The navigation-keys page of a bar or pull-down; in_menu for a bar that
// serves a browse.
Window WINHLPMENU(const Window& w, bool in_menu = false);

// What a bar needs of the browse it serves; the browse module installs it.
struct MenuBrowseHooks {
  bool (*has_filters)(const Window& browse) = nullptr;  // column filters shown
  void (*stabilize)(const Window& browse) = nullptr;    // finish repainting
};
void set_menu_browse_hooks(MenuBrowseHooks hooks);

void register_menu_functions(xb::Registry& r);

}  // namespace vd
