// The layout of a file window as its columns were built.
#pragma once

#include <string>
#include <vector>

#include "userfiles/filewin/filewin.h"

namespace vd::filewin {

struct Layout {
  xb::Value columns;
  std::string filter_field, filter_value, filter_text;  // the window's filter (FILC, FILV, value)
  bool has_filter_column = false;
  int active = 0;        // the column that starts active
  int nflut_column = 0;  // the definition's active column
  int order = 0;         // the index order the browse starts in
  int line = 1;          // the row the current record shows on
  std::vector<int> positions;  // descriptor position of each column, 0 for the filter column
};

Layout build_layout(int window, bool opening);

}  // namespace vd::filewin
