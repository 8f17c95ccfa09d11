// The document header forms' shared pieces.
#include "documents/form/doc_form.h"

#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form_supl.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::docform {

namespace {

// Ctrl W as a key code: K_CTRL_LETTER plus 23, W's place in the alphabet.
constexpr int kCtrlW = con::K_CTRL_LETTER + 23;

}  // namespace

// A display item {row, column, block giving the fixed text, NIL}.
xb::Value say(int row, int col, const std::string& text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

// Loops on H_INKEY(0) until Esc, which gives false, or Tab, Shift Tab, Enter or Ctrl W, which give
// true; every other key is read and dropped.
xb::Value shown_only_run() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    for (;;) {
      const int key = H_INKEY(0);
      if (key == con::K_ESC) return xb::Value(false);
      if (key == con::K_TAB || key == con::K_SH_TAB || key == con::K_ENTER || key == kCtrlW) return xb::Value(true);
    }
  });
}

// Each key ends the form with true; only Tab's help text depends on with_text.
void lines_exit_keys(const Window& form, bool with_text) {
  kind::set_exit_key(form, con::K_ENTER, "Enter      - Salt la text (numai pe ultimul cimp)", xb::Value(true));
  kind::set_exit_key(form, kCtrlW, "Ctrl W     - Terminare", xb::Value(true));
  kind::set_exit_key(form, con::K_TAB,
                     with_text ? "Tab        - Salt la text liber" : "Tab        - Salt la rinduri de factura",
                     xb::Value(true));
  kind::set_exit_key(form, con::K_SH_TAB, "Shift Tab  - Salt la rinduri de factura", xb::Value(true));
}

void supplementary_rows(xb::Array& items, int& row, const xb::Value& cs, int available, int status, bool warn) {
  const int n = static_cast<int>(cs.arr().size());
  // With no row available nothing is added and row stays as it was; the message appears only when
  // warn is set.
  if (available < 1) {
    if (warn) H_MESWAR("Mariti fereastra, campurile suplimentare nu pot fi afisate!", 2);
    return;
  }
  // When all n fit, each gets an input; otherwise available - 1 get inputs and one more row shows
  // the rest. With n = 5 and available = 3, two inputs, then H_CSSAYA(3, row + 2, ...), and row
  // advances by 3.
  const int shown_n = n <= available ? n : available - 1;
  // items is moved into an array value for the helpers to append to, then copied back.
  xb::Value list = xb::Value::array(std::move(items));
  for (int i = 1; i <= shown_n; ++i) H_CSGETA(i, row + i - 1, xb::Value::num(status), list, cs);
  if (shown_n < n) H_CSSAYA(n - shown_n, row + shown_n, list);
  items = list.arr();
  row += shown_n < n ? shown_n + 1 : shown_n;
}

}  // namespace vd::docform
