// What the header forms of the document families (receipts, issue
// documents, cash documents) share: a text item, the run of a header shown
// without fields to type, the exit keys towards the lines and free text,
// and the rows of the supplementary fields.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::docform {

// A text shown at (row, col).
xb::Value say(int row, int col, const std::string& text);

// A header shown without fields to type: it waits for the key that moves
// on (Tab, Shift Tab, Enter, Ctrl W) or Esc.
xb::Value shown_only_run();

// Enter, Ctrl W, Tab and Shift Tab of a header over the lines window; Tab
// goes to the free text when there is one.
void lines_exit_keys(const Window& form, bool with_text);

// The rows a header's frame takes: the frame, the title and its rule.
inline constexpr int kFrameRows = 4;

// The rows left below row `row` of a header's fields when its window from
// row `top` may reach row `limit_bottom`.
int rows_left(int top, int limit_bottom, int row);

// The header's window from row `top` around its `rows` of fields, as wide
// as the screen up to 80 columns, titled `title`.
Window header_window(int top, int rows, const std::string& title, xb::Array items);

// The supplementary fields `cs`, one a line from `row`, while they fit in
// `available` rows; when they do not all fit the last line counts the ones
// left.  With no room at all `warn` tells the user to enlarge the window.
// `row` moves below what was laid out.
void supplementary_rows(xb::Array& items, int& row, const xb::Value& cs, int available, int status, bool warn);

// The question of a delete ("Stergeti ? [D/N] : "); a refusal is shown
// instead of it.  True when there is none and the answer is "D".
bool confirm_delete(const std::string& refusal = "");

// The form field of a get name ("NRFAC" for GETN_NRFAC), NIL when none.
xb::Value form_field(const std::string& get);
// Its status, 0 when there is no such field.
int status_of(const std::string& get);
void set_status(const std::string& get, int status);
// The fields named shown again.
void refresh(const std::vector<std::string>& gets);
// The active window's display items shown again, after a rule that may
// have changed them.
void refresh_shown();

}  // namespace vd::docform
