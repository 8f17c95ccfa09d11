// The receipt's free-text window: shown for a type with "x" or a receipt
// that has a text, editable while adding or editing a receipt that is not
// validated.  A text kept by its window saves the header too.
#include <algorithm>

#include "framework/hend.h"
#include "output/editor.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "receipts/tran_form.h"
#include "receipts/tran_form_internal.h"
#include "ui/block.h"
#include "ui/kind_support.h"
#include "ui/messages.h"

namespace vd {

namespace {

using tranform::text;
using tranform::trim;

constexpr int kCtrlW = con::K_CTRL_LETTER + 23;

bool editable() {
  const tranform::Facts f = tranform::facts();
  return f.op == "A" || (f.op == "E" && !f.validated);
}

// A character TXTLIBER holds no more than its width.
bool fits(const std::string& t) {
  return tranform::field_type("TXTLIBER") != 'C' || t.size() <= static_cast<size_t>(tranform::field_len("TXTLIBER", 0));
}

// The editor's text without the soft line breaks its word wrap made; a
// character field keeps no empty lines at its end either.
std::string edited_text(const Window& w) {
  const xb::Value& items = w.slot(W_ITEMS).deref();
  if (!items.is_array() || items.arr().empty() || !items.arr()[0].deref().is_string()) return "";
  std::string t;
  const std::string& raw = items.arr()[0].deref().str();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x8D' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      ++i;
      continue;
    }
    t += raw[i];
  }
  if (tranform::field_type("TXTLIBER") == 'C')
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\0')) t.pop_back();
  return t;
}

// The editor's run, again while the text is too long; a kept text goes
// into the buffer and the header is saved.
xb::Value text_run(xb::Value editor_run) {
  return native_block([editor_run](xb::Runtime&, std::span<xb::Value> a) {
    const xb::Value w = a.empty() ? xb::Value() : a[0];
    for (;;) {
      xb::Value r = eval_action(editor_run, {w});
      if (!editable() || !(r.is_logical() && r.logical())) return r;
      const std::string t = edited_text(Window::from(w));
      if (!fits(t)) {
        H_MESERR("Text liber prea lung. Reluati !");
        continue;
      }
      tranform::set("TRAN_TXTLIBER", xb::Value(t));
      if (tranform::registered("TRAN_RECOP")) {
        xb::Value saved = tranform::call("TRAN_RECOP");
        if (saved.is_logical() && !saved.logical()) continue;
      }
      return r;
    }
  });
}

}  // namespace

Window tran_text_window(int top, int bottom) {
  const bool wanted = tranform::letters().text() || (text("X_OPER") != "A" && !trim(text("TRAN_TXTLIBER")).empty());
  if (!wanted) return {};
  if (!tranform::has_field("TXTLIBER")) H_END(kEndConfig, "Eroare de structura in fisierul tran");
  const int cols = std::min(con::console().screen().cols(), 80);
  const int width = tranform::number("TRAN_LATXT") > 0 ? static_cast<int>(tranform::number("TRAN_LATXT")) : cols - 2;
  const bool edit = editable();
  xb::Value params = xb::Value::array({xb::Value(edit ? "E" : "V"), xb::Value::num(4), xb::Value(true),
                                       xb::Value(true), xb::Value::num(width), xb::Value::num(bottom - top - 1)});
  Window w = H_NEWMEMO("", top, 0, bottom, cols - 1, {}, {},
                       xb::Value::array({xb::Value(text("TRAN_TXTLIBER"))}), params);
  kind::set_exit_key(w, kCtrlW, "Ctrl W     - Terminare", xb::Value(true));
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la loturi", xb::Value(true));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la antet", xb::Value(true));
  w.set(W_RUN, text_run(w.slot(W_RUN)));
  return w;
}

}  // namespace vd
