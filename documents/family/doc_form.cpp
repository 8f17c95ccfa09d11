// The document header forms' shared pieces.
#include "documents/family/doc_form.h"

#include <algorithm>

#include "documents/family/buffer_vars.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/messages.h"

namespace vd::docform {

namespace {

// W is the 23rd letter, so an offset of 23 from the Ctrl letter base gives Ctrl W, which serves as
// an exit key and in the shown-only run.
constexpr int kCtrlW = con::K_CTRL_LETTER + 23;

}  // namespace

xb::Value say(int row, int col, const std::string& text) {
  // The item has four slots: row, column, a block that yields the constant text, and an empty
  // fourth slot.
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

xb::Value add_field(xb::Array& items, const FieldSpec& s) {
  xb::Value f = GETNEW(s.row, s.col, variable_block(s.var), get_field_name(s.get), s.picture, s.pre, s.post,
                       s.message, s.f1);
  // The status is written into the field's cargo before the field is made private and appended;
  // G_CARGO and GC_STATUS are 1-based, hence the minus one.
  f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(s.status);
  nl::rt().make_private(get_field_name(s.get), f);
  items.push_back(f);
  return f;
}

xb::Value shown_named(int row, int col, const std::string& var, size_t width, const std::string& lead) {
  // The block runs each time the item is shown, so it reads the variable's current text; blank
  // text gives padding only, with no lead. For example, " 12 " with lead "Nr. " and width 8 gives
  // "Nr. 12" padded to 8.
  xb::Value value = native_block([var, width, lead](xb::Runtime&, std::span<xb::Value>) {
    const std::string t = docbuf::trim(docbuf::text(var));
    return xb::Value(docbuf::pad(t.empty() ? "" : lead + t, width));
  });
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), value, xb::Value()});
}

std::pair<int, int> TwoColumns::next() {
  // Slots fill left, then right: slot 0 is (row, first), slot 1 is (row, first+40), slot 2 is
  // (row+1, first). rows() rounds up, so three slots take two rows.
  const int r = row + slot / 2, c = first + (slot % 2) * 40;
  ++slot;
  return {r, c};
}

xb::Value action(bool (*fn)()) {
  // The block calls `fn` on every run and returns its result as a logical value.
  return native_block([fn](xb::Runtime&, std::span<xb::Value>) { return xb::Value(fn()); });
}

void operations_key(const Window& form, const std::string& op, const char* prefix) {
  // Only adds and edits get F10; any other operation leaves the key unset.
  if (!writes(op)) return;
  // The prefix is copied into a std::string that the block captures by value, so the block does
  // not rely on the caller's pointer.
  const std::string p = prefix;
  kind::set_func_key_action(form, con::K_F10, "F10        - Operatii",
                            native_block([p](xb::Runtime&, std::span<xb::Value>) {
                              return xb::Value(X_EXECIEF10("A", p));
                            }));
}

void header_keys(const Window& form, const HeaderKeys& k) {
  // Setup order: exit keys, the family's keys, F10, then the end check. A header that does not
  // write gets shown_only_run in place of its field input.
  lines_exit_keys(form, k.with_text);
  for (const FuncKey& key : k.keys) kind::set_func_key_action(form, key.code, key.help, key.action);
  operations_key(form, k.op, k.operations);
  form.set(W_ENDCHECK, k.end_check);
  if (!writes(k.op)) form.set(W_RUN, shown_only_run());
}

Window keyed_header(int top, int rows, const std::string& title, xb::Array items, const HeaderKeys& k) {
  Window form = header_window(top, rows, title, std::move(items));
  header_keys(form, k);
  return form;
}

// Screen rows, less the windows below (10 rows with free text, 7 without), less one: a 25-row
// screen gives 14 with text and 17 without.
int header_limit(bool with_text) { return con::console().screen().rows() - (with_text ? 10 : 7) - 1; }

// Example: top 1, limit 17, row 5 gives 17 - 1 - 4 + 1 - 5 = 8 rows.
int rows_left(int top, int limit_bottom, int row) { return limit_bottom - top - kFrameRows + 1 - row; }

Window header_window(int top, int rows, const std::string& title, xb::Array items) {
  const int cols = con::console().screen().cols();
  // The bottom row counts the frame rows: top 2 with 6 field rows gives 2 + 6 + 4 - 1 = 11.
  const int bottom = top + rows + kFrameRows - 1;
  // The right column is the screen's last, capped at column 79 on wider screens.
  return H_NEWGETWINDOW("", top, 0, bottom, std::min(cols, 80) - 1, xb::Value(title), {},
                        xb::Value::array(std::move(items)));
}

xb::Value shown_only_run() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    for (;;) {
      // Keys are polled with no timeout and every other key is ignored; Esc gives false, and the
      // four moving keys give true.
      const int key = H_INKEY(0);
      if (key == con::K_ESC) return xb::Value(false);
      if (key == con::K_TAB || key == con::K_SH_TAB || key == con::K_ENTER || key == kCtrlW) return xb::Value(true);
    }
  });
}

void lines_exit_keys(const Window& form, bool with_text) {
  // All four keys end the form with a true exit value; only Tab's help text depends on whether
  // there is free text.
  kind::set_exit_key(form, con::K_ENTER, "Enter      - Salt la text (numai pe ultimul cimp)", xb::Value(true));
  kind::set_exit_key(form, kCtrlW, "Ctrl W     - Terminare", xb::Value(true));
  kind::set_exit_key(form, con::K_TAB,
                     with_text ? "Tab        - Salt la text liber" : "Tab        - Salt la rinduri de factura",
                     xb::Value(true));
  kind::set_exit_key(form, con::K_SH_TAB, "Shift Tab  - Salt la rinduri de factura", xb::Value(true));
}

void supplementary_rows(xb::Array& items, int& row, const xb::Value& cs, int available, int status, bool warn) {
  const int n = static_cast<int>(cs.arr().size());
  if (available < 1) {
    // The terminal's size, not the keys typed: a notice, which leaves the
    // keys the clerk typed ahead for the form it opens.
    if (warn) show_notice("Mariti fereastra, campurile suplimentare nu pot fi afisate!", 2);
    return;
  }
  // When the fields do not all fit, one row is kept for the count line: 5 fields in 3 rows show 2
  // fields and a line counting the 3 left.
  const int shown_n = n <= available ? n : available - 1;
  // The items are moved into an array Value for H_CSGETA and H_CSSAYA, then copied back into
  // `items`.
  xb::Value list = xb::Value::array(std::move(items));
  for (int i = 1; i <= shown_n; ++i) H_CSGETA(i, row + i - 1, xb::Value::num(status), list, cs);
  if (shown_n < n) H_CSSAYA(n - shown_n, row + shown_n, list);
  items = list.arr();
  // `row` advances by the fields shown, plus one for the count line when there is one.
  row += shown_n < n ? shown_n + 1 : shown_n;
}

bool confirm_delete(const std::string& refusal) {
  // A non-empty refusal is shown as an error, and the question is never asked.
  if (!refusal.empty()) {
    H_MESERR(refusal, 0);
    return false;
  }
  // The default answer is N; a false return from the query, or any answer but D, means no delete.
  std::string answer = "N";
  return H_MESQRY("Stergeti ? [D/N] : ", "DN", answer) && answer == "D";
}

xb::Value form_field(const std::string& get) {
  const xb::Value* v = nl::var(get_field_name(get));
  // A variable that exists but is not a form field counts as none.
  return v && is_field(*v) ? *v : xb::Value();
}

int status_of(const std::string& get) {
  const xb::Value f = form_field(get);
  if (f.is_nil()) return 0;
  // The status is read from the cargo slot that add_field filled; a non-numeric status counts as
  // 0.
  const xb::Value& s = f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1];
  return s.is_number() ? static_cast<int>(s.n()) : 0;
}

void set_status(const std::string& get, int status) {
  const xb::Value f = form_field(get);
  if (!f.is_nil()) H_SETGETSTATUS(f, status);
}

void refresh(const std::vector<std::string>& gets) {
  std::vector<xb::Value> items;
  for (const std::string& name : gets)
    if (xb::Value f = form_field(name); !f.is_nil()) items.push_back(f);
  if (!items.empty()) X_REFRESH(items);
}

void refresh_shown() {
  const Window w = H_ACTWINDOW();
  if (!w || !w.slot(W_ITEMS).deref().is_array()) return;
  std::vector<xb::Value> shown;
  // Only items that are not fields, the display items, are shown again.
  for (const xb::Value& item : w.slot(W_ITEMS).deref().arr())
    if (!is_field(item)) shown.push_back(item);
  if (!shown.empty()) X_REFRESH(shown);
}

namespace {

std::string& resume_get() {
  // A single process-wide name, shared by every ResumeOn and by resume_on_field; blank means no
  // resume is pending.
  static std::string get;
  return get;
}

}  // namespace

// The previous name is kept and put back on destruction, so nested ResumeOn scopes unwind in
// order.
ResumeOn::ResumeOn(const std::string& get) : before_(resume_get()) { resume_get() = get; }
ResumeOn::~ResumeOn() { resume_get() = before_; }

void resume_on_field(const Window& form) {
  // Without a window or a pending name, the form keeps its usual start.
  if (!form || resume_get().empty()) return;
  const xb::Value& items = form.slot(W_ITEMS).deref();
  if (!items.is_array()) return;
  const std::string name = get_field_name(resume_get());
  const xb::Array& list = items.arr();
  for (size_t i = 0; i < list.size(); ++i)
    if (is_field(list[i]) && list[i].arr()[G_NAME - 1].is_string() && list[i].arr()[G_NAME - 1].str() == name) {
      // The field's 1-based position goes into the window's first parameter.
      kind::set_at(form.slot(W_PARAMS), 1, xb::Value::num(static_cast<double>(i + 1)));
      // Once: a form the resumed one opens starts as it always does.
      resume_get().clear();
      return;
    }
}

}  // namespace vd::docform
