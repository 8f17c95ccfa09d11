// The receipt's free-text window: shown for a type with "x" or a receipt
// that has a text, editable while adding or editing a receipt that is not
// validated.  A text kept by its window saves the header too.
#include <algorithm>

#include "framework/session/hend.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "receipts/tranf/tran_form.h"
#include "receipts/tranf/tran_form_internal.h"
#include "ui/form/block.h"
#include "reference/partners/part.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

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

// The editor's text is kept when it fits, and then saves the header.
bool keep_text(const Window& w) {
  const std::string t = memo_window_text(w, tranform::field_type("TXTLIBER") == 'C');
  if (!fits(t)) {
    H_MESERR("Text liber prea lung. Reluati !");
    return false;
  }
  tranform::set("TRAN_TXTLIBER", xb::Value(t));
  if (!tranform::registered("TRAN_RECOP")) return true;
  const xb::Value saved = tranform::call("TRAN_RECOP");
  return !saved.is_logical() || saved.logical();
}

// The record operations' prefix of a partner kind's table.
std::string partner_table(const std::string& kind) {
  if (kind == "F") return "FIRM";
  if (kind == "P") return "PER";
  if (kind == "G") return "GEST";
  if (kind == "S") return "SECT";
  return "";
}

// F10: the receipt's partners; the one chosen is shown in its own form.
xb::Value partners_view() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    struct Choice {
      std::string text, kind, code;
    };
    const std::vector<Choice> all = {{"Furnizor            ", text("TRAN_TIPFURN"), text("TRAN_FURNIZOR")},
                                     {"Furnizor vama       ", "F", text("TRAN_FURVAMA")},
                                     {"Furnizor cheltuieli ", "F", text("TRAN_FURCHEL")}};
    std::vector<Choice> shown;
    xb::Array cmds;
    for (const Choice& c : all) {
      if (trim(c.code).empty()) continue;
      shown.push_back(c);
      cmds.push_back(H_NEWPCMD(c.text + c.kind + "-" + trim(c.code)));
    }
    if (shown.empty()) return xb::Value(H_BEEPKEY());
    Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, xb::Value("Vizualizare"), {},
                             xb::Value::array(std::move(cmds)));
    kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
    const xb::Value r = H_POPUPWINDOW(p).deref();
    const int n = r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
    if (n < 1 || n > static_cast<int>(shown.size())) return xb::Value(false);
    const Choice& c = shown[static_cast<size_t>(n - 1)];
    const std::string view = partner_table(c.kind) + "_VIEW";
    if (!tranform::registered(view) || !VF_PART(c.kind + "-" + c.code)) return xb::Value(H_BEEPKEY());
    return tranform::call(view);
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
  kind::set_func_key_action(w, con::K_F10, "F10        - Vizualizare parteneri", partners_view());
  w.set(W_RUN, memo_run_until_kept(w.slot(W_RUN), editable, keep_text));
  return w;
}

}  // namespace vd
