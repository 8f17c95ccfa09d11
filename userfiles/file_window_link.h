// What a record window needs of the file window that called it: the
// browse of the running file window when it shows the current x-file, its
// filter (the texts typed on its filter row), and its row kept in step
// with the record the record window moved to or added.  The file window
// keeps these; the record window reaches them only through here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/window/window.h"

namespace vd::filewin {

// The browse of the innermost running file window when its x-file is the
// current one; an empty handle otherwise (called from elsewhere).
Window calling_browse();

// The browse's filter, one text per column, in column order.
std::vector<std::string> browse_filter(const Window& browse);
// Puts a filter taken by browse_filter back (an empty list clears every
// column's); the browse is shown again when it next settles.
void set_browse_filter(const Window& browse, const std::vector<std::string>& texts);

// The browse on record recno of its table, shown now; the table is left on
// that record whatever the browse's filter shows.
void browse_follow(const Window& browse, uint32_t recno);
// The browse on record recno shown on its last row (as End leaves it), or
// as low as the records before it allow; the table is left on that record.
void browse_to_last_row(const Window& browse, uint32_t recno);

}  // namespace vd::filewin
