// What the menu files share and nobody else needs.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "ui/window/menu.h"
#include "ui/window/window.h"

namespace vd::menu {

// A command's slot (1-based) or NIL.
const xb::Value& cmd_slot(const xb::Value& cmd, size_t slot);
std::string cmd_text(const xb::Value& cmd);
// The commands of a bar or pull-down (its xItems).
const xb::Array& commands(const Window& w);
int command_count(const Window& w);
bool inactive(const Window& w, int i);  // a separator (or no such command)

// Bar layout read back from xState {columns, row, any prepare, browse}.
int bar_col(const Window& bar, int i);
int bar_row(const Window& bar);
bool bar_prepares(const Window& bar);
Window served_browse(const Window& bar);
void set_served_browse(const Window& bar, const Window& browse);
bool has_pulldown(const Window& bar, int i);  // the command's action is a list

// Pull-down layout read back from xState {text column, first row, bar}.
Window opener(const Window& pulldown);

void paint_bar_command(const Window& bar, int i, int colour);
void paint_pull_command(const Window& pulldown, int i, int colour);

xb::Value run_pulldown(const Window& pulldown);
xb::Value run_menubar(const Window& bar, const Window& browse);

const MenuBrowseHooks& browse_hooks();

}  // namespace vd::menu
