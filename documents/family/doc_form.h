// What the header forms of the document families (receipts, issue
// documents, cash documents) share: a text item, the run of a header shown
// without fields to type, the exit keys towards the lines and free text,
// and the rows of the supplementary fields.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::docform {

// A text shown at (row, col).
xb::Value say(int row, int col, const std::string& text);

// The letters of a document type's MACHETA every header reads: "x" free
// text, "(s)" a due date computed, not typed.  Each family adds its own.
struct Letters {
  std::string fl;
  bool has(const std::string& s) const { return fl.find(s) != std::string::npos; }
  bool due_locked() const { return has("(s)"); }
  bool text() const { return has("x"); }
};

// A header's field: what it edits (`var`, "FAC_NRFAC"), its get name
// (GETN_<get>), and what the family chose for it.
struct FieldSpec {
  int row = 0, col = 0;
  std::string var, get, picture;
  int status = 0;
  xb::Value post, f1;
  std::string message;
  xb::Value pre;
};
// The field, made private under its get name and added to `items`.
xb::Value add_field(xb::Array& items, const FieldSpec& s);

// The trimmed text of a variable at its width, after its lead when it is
// not blank.
xb::Value shown_named(int row, int col, const std::string& var, size_t width, const std::string& lead = "");

// The optional fields placed two to a line from `row`: the first at
// column `first`, the second forty columns on.
struct TwoColumns {
  int row, first, slot = 0;
  std::pair<int, int> next();   // (row, column) of the next one
  int rows() const { return (slot + 1) / 2; }
};

// Whether an operation (X_OPER) writes: an add or an edit.
inline bool writes(const std::string& op) { return op == "A" || op == "E"; }

// A key's action that runs `fn`.
xb::Value action(bool (*fn)());

// F10 of a writing operation: the general commands whose names start
// with `prefix` ("fac_", "tran", "inc_").
void operations_key(const Window& form, const std::string& op, const char* prefix);

// While it stands, the next form built that has the field `get` starts on
// it (blank: where it always starts): a save refused for what a field
// checked, told once the form had closed, sends the clerk back to that
// field of the form typed again, the buffer as it was.
class ResumeOn {
 public:
  explicit ResumeOn(const std::string& get);
  ~ResumeOn();
  ResumeOn(const ResumeOn&) = delete;
  ResumeOn& operator=(const ResumeOn&) = delete;

 private:
  std::string before_;
};
// A form about to run starts on the field a ResumeOn names, when it has it.
void resume_on_field(const Window& form);

// A header's own function key.
struct FuncKey {
  int code;
  const char* help;
  xb::Value action;
};

// The keys of a header over the lines window: the exit keys, the
// family's function keys in order, F10, the confirming check; a header
// that only shows waits for the key that moves on.
struct HeaderKeys {
  std::string op;
  bool with_text = false;
  std::vector<FuncKey> keys;
  const char* operations;
  xb::Value end_check;
};
void header_keys(const Window& form, const HeaderKeys& k);

// The header's window (header_window) with its keys (header_keys).
Window keyed_header(int top, int rows, const std::string& title, xb::Array items, const HeaderKeys& k);

// The last row a header from row 1 may reach: the lines window, and the
// free text window when there is one, stand below it.
int header_limit(bool with_text);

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
