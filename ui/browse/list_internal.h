// What the list-window and file-manager files share and nobody else needs.
#pragma once

#include <string>

#include "platform/xbase/value.h"
#include "ui/browse/list.h"
#include "ui/window/window.h"

namespace vd::list {

const xb::Array& columns(const Window& w);
int column_width(const xb::Value& column);
bool text_headings(const Window& w);
// Layout read back from xState.
int first_row(const Window& w);
int contents_left(const Window& w);
int contents_width(const Window& w);
void set_pos(const Window& w, int row, int line);
std::string cell_text(const xb::Value& column, int row);

// Activates a created window for the length of a call (when no window is
// active) and deactivates it afterwards.
class ActiveFor {
 public:
  explicit ActiveFor(const Window& w);
  ~ActiveFor();
  ActiveFor(const ActiveFor&) = delete;
  ActiveFor& operator=(const ActiveFor&) = delete;

 private:
  bool activated_ = false;
};

// Creation: layout, frame junctions, headings, zones, bottom row.
Window new_list_kind(const std::string& type, Coord top, Coord left, Coord bottom,
                     const xb::Value& title, const xb::Value& palette, const xb::Value& columns,
                     const xb::Value& list_pos, int min_width = 0);

// The run loop's shared handling of a key; the file manager adds its own.
enum class Step { Continue, End, Choose, NotMine };
Step list_key(const Window& w, int key, xb::Value& result);

}  // namespace vd::list
