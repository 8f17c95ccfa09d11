// Reading the record form (X_READ) until the record's messages leave no
// error, and showing it for a view or a delete, with the memo window of
// the window's memo field below it.
#include "output/view/editor.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "userfiles/record/record_ops.h"

namespace vd::salrec {

namespace {

constexpr int kF6 = -5, kCtrlW = con::K_CTRL_LETTER + 23;

bool accepted(const xb::Value& r) { return r.is_logical() && r.logical(); }

const sal::Field& memo_field(const RecWindow& w) { return sal::fields()[static_cast<size_t>(w.memo - 1)]; }

// The memo window below the form at its own height, or the whole screen.
Window memo_window(const RecWindow& w, int height, bool editable, bool full) {
  const sal::Field& f = memo_field(w);
  const xb::Value text = sal::buffer_value(f.code);
  const int maxrow = last_row(), top = full ? 1 : maxrow - height;
  xb::Value params = xb::Value::array({xb::Value(editable ? "E" : "V"), xb::Value::num(4), xb::Value(true),
                                       xb::Value(true), xb::Value::num(f.width)});
  const xb::Value title = height >= 8 || full ? xb::Value(f.label) : xb::Value();
  return H_NEWMEMO("", top, 0, maxrow - 1, last_col(), title, {},
                   xb::Value::array({text.is_string() ? text : xb::Value("")}), params);
}

// Runs the memo window, F6 switching it between its height and the whole
// screen; the key that ended it (Esc, or Ctrl W).  An accepted edit puts
// the text into the memo's field variable.
int run_memo(const RecWindow& w, int height, bool editable) {
  bool full = false;
  for (;;) {
    Window m = memo_window(w, height, editable, full);
    bool toggled = false;
    kind::set_exit_key_action(m, kF6, "F6         - Marire/micsorare fereastra",
                              native_block([&toggled](xb::Runtime&, std::span<xb::Value>) {
                                toggled = true;
                                return xb::Value(false);
                              }));
    const xb::Value r = H_POPUPWINDOW(m).deref();
    if (editable && accepted(r)) {
      sal::set_buffer_value(memo_field(w).code, xb::Value(memo_window_text(m, false)));
      return kCtrlW;
    }
    if (!toggled) return con::K_ESC;
    full = !full;
  }
}

// The record's messages shown one by one; false when one was an error
// (the form is read again), nullopt when Esc left an error message.
std::optional<bool> messages_pass() {
  bool error = false;
  for (const std::string& m : record_messages(true)) {
    if (m.rfind("**", 0) == 0) {
      error = true;
      if (H_MESERR(m, 0) == "\x1b") return std::nullopt;
    } else {
      (void)H_MESWAR(m, 0);
    }
  }
  return !error;
}

// The form read with the memo shown below it, as the view shows them.
bool read_form(const RecWindow& w, Form& f) {
  if (!w.memo) return accepted(H_READ(f.form).deref());
  ShownWindow memo(memo_window(w, f.memo_height, false, false));
  return accepted(H_READ(f.form).deref());
}

}  // namespace

bool X_READ(const RecWindow& w, Form& f) {
  for (;;) {
    no_formula_reset(sal::fields().size());
    if (!read_form(w, f)) return false;
    if (w.memo_editable && run_memo(w, f.memo_height, true) != kCtrlW) return false;
    const std::optional<bool> pass = messages_pass();
    if (!pass || *pass) return pass.value_or(false);
  }
}

int show_and_wait(const RecWindow& w, Form& f, bool paging) {
  ShownWindow shown(f.form);
  if (w.memo) return run_memo(w, f.memo_height, false);
  // F10 opens the record's operations and the view goes on.
  for (;;) {
    H_MESHLP(paging ? "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire" : var_text("H_MESANYKEY"));
    const int key = H_INKEY(0.0);
    if (key != con::K_F10) return key;
    (void)record_operations_menu();
  }
}

bool show_for_delete(const RecWindow& w, Form& f) {
  if (!w.memo) return true;
  Window m = memo_window(w, f.memo_height, false, false);
  kind::set_exit_key(m, con::K_ENTER, "Enter      - Terminare", xb::Value(true));
  return accepted(H_POPUPWINDOW(m).deref());
}

}  // namespace vd::salrec
