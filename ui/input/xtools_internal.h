// What the operations-menu files share.  Not for callers outside
// ui/xtools*.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd::xtools {

// The work area a file window shows (0 when none is open for it).
int browse_area(const Window& browse);
// The current window when it is a file window, else none.
Window current_browse();
// A table's user-facing name: the catalogue's for the alias (also without
// a trailing "_"), else the alias itself.
std::string user_name_of(const std::string& alias);
// The user-facing name of the table in a work area.
std::string user_name_of_area(int area);

// Shows a pull-down "Operatii/<user name in lower case>" of the commands
// whose right edge is at column right; the chosen command's number after
// Enter (or its accelerator), 0 after Esc.
int operations_pulldown(const std::string& user_name, const xb::Value& commands, int top, int right);
// Runs a pull-down command's action (a block) with no arguments.
void run_action(const xb::Value& command);

std::string lower(std::string s);
std::string upper(std::string s);
std::string trim(const std::string& s);

}  // namespace vd::xtools
