// What the message files share and nobody else needs.
#pragma once

#include <string>
#include <vector>

#include "framework/session/batch.h"
#include "ui/window/window.h"

namespace vd {

// A documentation general command offered by the help menu.
struct DocCommand {
  std::string code;  // what GCMD_EXEC runs
  std::string name;  // what the menu shows
};
// "DOCUTI" (user documentation) and "DOCOPE" (operating documentation),
// each one item whatever the number of commands under it, then one item
// per "DOCUM" command; empty while the program has no general commands.
std::vector<DocCommand> documentation_commands();
void run_documentation(const std::string& code);

}  // namespace vd
