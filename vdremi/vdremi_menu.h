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

#include <initializer_list>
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

// VDREMI's main menu title.
inline constexpr const char* kMainMenuTitle =
    "Gestiunea si contabilitatea activitatii comerciale, financiare si a stocurilor";

// The bars as the database and X_FISIERE make them now.
std::vector<MainMenuBar> main_menu_bars();
// The menu-bar window of those bars (row 1, full width, palette MENU),
// with Enter and Esc as its exit keys, first_bar highlighted.
Window new_main_menu(const std::vector<MainMenuBar>& bars, const std::string& title = kMainMenuTitle,
                     int first_bar = 1);

// Shapes a program's menu builder reuses: an item running a function by
// name when chosen, a separator, a user-file kind's item (only when the
// kind is on; true when added), a bar padded to its widest item (at least
// min_width) and a bar without a pull-down.
MainMenuItem menu_item(const char* text, const char* function, std::vector<xb::Value> args = {});
MainMenuItem menu_separator();
bool add_kind_item(std::vector<MainMenuItem>& items, const char* code);
bool any_kind_active(std::initializer_list<const char*> codes);
MainMenuBar menu_bar(const char* text, std::vector<MainMenuItem> items, size_t min_width = 0);
MainMenuBar plain_menu_bar(const char* text, xb::Value action);
// The action of the choice (bar, pull-down item; item 0: the bar's own).
xb::Value main_menu_action(const std::vector<MainMenuBar>& bars, int bar, int item);

}  // namespace vd
