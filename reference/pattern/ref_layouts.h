// A reference table's browse in several column layouts: the bar's first
// item "Fereastra" lists them, the layout in force marked by the
// character 16 (a right-pointing triangle in code page 852) and the others
// by a blank; choosing another one runs the browse again in it.  The bar
// then opens on its second item.
#pragma once

#include <string>
#include <vector>

#include "reference/pattern/refpattern.h"

namespace vd::ref {

struct BrowseLayout {
  std::string text;             // its entry in the pull-down
  std::vector<Column> columns;
  // After the columns, one per supplementary field of the table; the
  // columns are dropped in this order (indexes into columns) until all fit
  // the screen.
  bool supplementary = false;
  std::vector<size_t> drop_first;
};

// <X>_ALL in the layouts (the first at start); with fewer than two, the
// plain browse of the table's own columns.
bool ref_all_layouts(const RefTable& t, const std::string& op, const std::vector<BrowseLayout>& layouts);

}  // namespace vd::ref
