// VDREMI's main menu: a menu bar of the program's areas, each with its
// pull-down of operations, run in a loop until the user leaves.
//
// Loop: close every table (which releases every lock), select work area
// 1, clear HCIF_CIF and HCIF_DATA, show the bar modally while the "main
// menu waits" flag is up; a chosen item's action runs after the bar is
// gone and its result decides whether the menu comes back (only .F. ends
// the loop: "Terminare").  Esc asks " Sfirsit program ? " (X_ESC).
//
// Items whose operation is not in the program yet are inert: they do
// nothing and the menu comes back.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

struct MainMenuItem {
  std::string text;  // padded to the bar's width; separators are "─" lines
  xb::Value action;  // a block
  bool separator = false;
};

struct MainMenuBar {
  std::string text;
  std::vector<MainMenuItem> items;  // empty: the bar's own action runs
  xb::Value action;
};

// The bars as the database and X_FISIERE make them now.
std::vector<MainMenuBar> main_menu_bars();
// The menu-bar window of those bars (row 1, full width, palette MENU),
// with Enter and Esc as its exit keys.
Window new_main_menu(const std::vector<MainMenuBar>& bars);
// The action of the choice (bar, pull-down item; item 0: the bar's own).
xb::Value main_menu_action(const std::vector<MainMenuBar>& bars, int bar, int item);

}  // namespace vd
