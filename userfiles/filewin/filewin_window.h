// What the file window's menus share while it runs.
#pragma once

#include <string>
#include <vector>

#include "userfiles/filewin/filewin.h"

namespace vd::filewin {

struct FileWindowState {
  std::string filter_field, filter_value;  // the shown window's filter (FILC, FILV)
  std::vector<int> positions;              // descriptor position of each column (0 none)
  int chosen_window = 0;                   // a window chosen from "Fereastra", 0 none
  std::string prefix;                      // the x-file shown
  Window browse;                           // its browse while it runs
};

// The state of the innermost running file window (an empty one outside).
FileWindowState& window_state();

// The file windows offered in "Fereastra" (pick-list windows left out).
std::vector<sal::Definition> file_windows();
// The definitions a menu offers for the window's filter, before the
// current record's filters are applied.
std::vector<sal::Definition> menu_definitions(char menu, const std::string& field, const std::string& value);
// "Fereastra": the browse is built again on that window.
xb::Value choose_window_action(int window);

}  // namespace vd::filewin
