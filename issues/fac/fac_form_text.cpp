// FAC_WTXT: the document's free-text window below the header, shown for a
// type with "x" (and, but on add, for a document that has a text),
// editable while adding or editing a document not validated final.  A
// text kept by its window saves the header too.
#include <algorithm>

#include "framework/session/hend.h"
#include "issues/fac/fac_form.h"
#include "issues/fac/fac_form_internal.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/partners/part.h"
#include "reference/pattern/ref_tables.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using facform::text;
using facform::trim;

constexpr int kCtrlW = con::K_CTRL_LETTER + 23;

bool editable() {
  const facform::Facts f = facform::facts();
  return f.op == "A" || (f.op == "E" && !f.final);
}

// A character TXTLIB holds no more than its width.
bool fits(const std::string& t) {
  return facform::field_type("TXTLIB") != 'C' || t.size() <= static_cast<size_t>(facform::field_len("TXTLIB", 0));
}

// The editor's text is kept when it fits, and then saves the header.
bool keep_text(const Window& w) {
  const std::string t = memo_window_text(w, facform::field_type("TXTLIB") == 'C');
  if (!fits(t)) {
    H_MESERR("Text liber prea lung. Reluati !");
    return false;
  }
  facform::set("FAC_TXTLIB", xb::Value(t));
  return !facform::registered("FAC_RECOP") || facform::call_ok("FAC_RECOP");
}

// F10: the client's record; a firm offers its own form or its persons.
xb::Value client_view() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const std::string kind = text("FAC_TIPBENEF"), code = text("FAC_CODBENEF");
    if (trim(code).empty() || !VF_PART(kind + "-" + code)) return xb::Value(H_BEEPKEY());
    if (kind == "P") return xb::Value(OP_PER("V"));
    if (kind != "F") return xb::Value(H_BEEPKEY());
    Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, xb::Value("Viz. client"), {},
                             xb::Value::array({H_NEWPCMD(" Firma       "), H_NEWPCMD(" Persoane    ")}));
    kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
    const xb::Value r = H_POPUPWINDOW(p).deref();
    const int n = r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
    if (n == 1) return xb::Value(OP_FIRM("V"));
    if (n == 2) return xb::Value(OP_PER(""));
    return xb::Value(false);
  });
}

// The text window of the header being typed, for a text copied meanwhile.
Window& current_text_window() {
  static Window w;
  return w;
}

}  // namespace

namespace facform {

void show_text(const std::string& t) {
  if (const Window& w = current_text_window()) kind::set_at(w.slot(W_ITEMS), 1, xb::Value(t));
}

}  // namespace facform

Window FAC_WTXT(int& row) {
  current_text_window() = {};
  if (!facform::text_wanted(text("X_OPER"))) return {};
  if (!facform::has_field("TXTLIB")) H_END(kEndConfig, "Eroare de structura in fisierul fac");
  const int rows = con::console().screen().rows();
  const int height = std::max(3, std::min((rows - 1 - row) / 3, 6));
  const int cols = std::min(con::console().screen().cols(), 80);
  const int width = facform::number("FAC_LATXT") > 0 ? static_cast<int>(facform::number("FAC_LATXT")) : cols - 2;
  const int top = row, bottom = row + height - 1;
  xb::Value params = xb::Value::array({xb::Value(editable() ? "E" : "V"), xb::Value::num(4), xb::Value(true),
                                       xb::Value(true), xb::Value::num(width), xb::Value::num(bottom - top - 1)});
  Window w = H_NEWMEMO("", top, 0, bottom, cols - 1, {}, {}, xb::Value::array({xb::Value(text("FAC_TXTLIB"))}),
                       params);
  kind::set_exit_key(w, kCtrlW, "Ctrl W     - Terminare", xb::Value(true));
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la rinduri de factura", xb::Value(true));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la antet factura", xb::Value(true));
  kind::set_func_key_action(w, con::K_F10, "F10        - Vizualizare client", client_view());
  w.set(W_RUN, memo_run_until_kept(w.slot(W_RUN), editable, keep_text));
  current_text_window() = w;
  row = bottom + 1;
  return w;
}

}  // namespace vd
