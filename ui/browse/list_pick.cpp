// Pick lists: a list window over rows of texts, for the help lists of the
// tables (applications, commands, ...).
#include <algorithm>
#include <memory>

#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"

namespace vd {

namespace {

// The block keeps its own shared copy of the texts; a row outside that copy, or a non-numeric
// argument, gives an empty string, so a shorter column shows blanks.
xb::Value text_column(std::shared_ptr<const std::vector<std::string>> values, const std::string& heading) {
  xb::Value value = native_block([values](xb::Runtime&, std::span<xb::Value> a) {
    const int row = a.empty() || !a[0].is_number() ? 0 : static_cast<int>(a[0].n());
    if (row < 1 || row > static_cast<int>(values->size())) return xb::Value("");
    return xb::Value((*values)[static_cast<size_t>(row - 1)]);
  });
  return H_NEWLCOLUMN(xb::Value(heading), value);
}

}  // namespace

int pick_list(Coord top, Coord left, Coord bottom, const std::string& title, const xb::Value& palette,
              const std::vector<PickColumn>& columns, int start) {
  size_t count = 0;
  xb::Array cols;
  for (const PickColumn& c : columns) {
    count = std::max(count, c.values.size());
    cols.push_back(text_column(std::make_shared<const std::vector<std::string>>(c.values), c.heading));
  }
  // The row count is the length of the longest column.
  const int n = static_cast<int>(count);
  // start is held in 1..n, or at 0 for an empty list; e.g. start 7 with 5 rows opens on row 5.
  const int row = std::clamp(start, std::min(n, 1), n);
  Window w = H_NEWLISTWINDOW("", top, left, bottom, title.empty() ? xb::Value() : xb::Value(title), palette,
                             xb::Value::array(std::move(cols)),
                             xb::Value::array({xb::Value::num(row), xb::Value::num(1), xb::Value::num(n)}));
  kind::set_exit_key(w, 13, "Enter      - Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, 27, "Esc        - Revenire fara selectie", xb::Value(false));
  const xb::Value result = H_POPUPWINDOW(w);
  // Only a logical true (Enter, a double click on a line or the Enter button) is a choice; Esc's
  // false or any other result gives 0.
  if (!result.is_logical() || !result.logical()) return 0;
  // The position read after the window closes is the row that was current when it ended.
  return list_pos(w).row;
}

}  // namespace vd
