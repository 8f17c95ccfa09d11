// What a form shows around its fields: the help pages (Shift F1), the
// field's help text on the bottom row, the bottom-row buttons and the
// mouse's view of the fields.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/form_internal.h"
#include "ui/form/getedit.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd::form {
namespace {

con::Screen& screen() { return con::console().screen(); }

Window page(const char* title, const std::vector<std::string>& lines) {
  Window m = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value(title), xb::Value("HELP"), lines);
  set_key_in(m.func_keys(), H_NEWKEY(con::K_SH_F1));
  return m;
}

// Arrows stand for the characters 18, 19, 1B and 1A of the code page.
Window navigation_page() {
  return page("Taste de navigare intre cimpuri",
              {" ", "    \x18         - Cimpul precedent", "    \x19         - Cimpul urmator", " ",
               "    Ctrl \x1B    - Cimpul precedent", "    Ctrl \x1A    - Cimpul urmator", " ",
               "    Enter     - Cimpul urmator", " ", "    Home      - Primul cimp din fereastra",
               "    End       - Ultimul cimp din fereastra", " "});
}

Window editing_page() {
  return page("Taste de editare a unui cimp",
              {"NAVIGARE INTR-UN CIMP:", "    \x1B         - Un caracter la stinga",
               "    \x1A         - Un caracter la dreapta", " ", "CHEI DE EDITARE:",
               "    Del       - Sterge caracterul curent", "    BackSpace - Sterge car.din fata cursorului",
               "    Ctrl T    - Sterge cuvintul urmator din cimp", "    Ctrl Y    - Sterge cimpul curent",
               "    Ctrl U    - Restaureaza valoarea initiala", "                a cimpului curent", " ",
               "CHEI DE BASCULARE:", "    Ins       - Inserare:\xDC / Suprascrire:_", " "});
}

int field_count(const Window& w) {
  const xb::Value& items = w.slot(W_ITEMS);
  if (!items.is_array()) return 0;
  return static_cast<int>(std::count_if(items.arr().begin(), items.arr().end(), is_field));
}

// Shift F1 of a form: exit keys, moving between fields (with more than
// one field), editing a field, function keys.
xb::Value help_pages(const Window& w) {
  std::vector<Window> pages{H_HLPEXITKEYS(w)};
  if (field_count(w) > 1) pages.push_back(navigation_page());
  pages.push_back(editing_page());
  pages.push_back(H_HLPFUNCKEYS(w));
  H_PMESSAGES(pages, state().help_position);
  return xb::Value();
}

}  // namespace

xb::Value help_action() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    Window w = state().w ? state().w : H_ACTWINDOW();
    return w ? help_pages(w) : xb::Value();
  }, "{|| H_READHELP()}");
}

void add_form_buttons(const Window& w) {
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  if (!H_MPRESENT()) return;
  // The Linux program has no clipboard: no paste button.
  std::vector<std::pair<const char*, const char*>> buttons = {
      {"?", "Help"}, {"h", "F1"}, {"f", "Fx"}, {"A", "|<"}, {"u", "<"}, {"d", ">"}, {"Z", ">|"}, {"S", "Enter"}};
  if (!w.has('x')) buttons.push_back({"x", "Esc"});
  xb::Array spec;
  for (auto [id, label] : buttons) spec.push_back(kind::array_of({id, label}));
  w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), xb::Value::array(std::move(spec))));
}

void show_field_help(const xb::Value& f) {
  if (H_MPRESENT() && state().w && has_bottom_buttons(state().w)) {
    H_PMESSMZONE(state().w.mouse_zones());
    return;
  }
  const xb::Value& m = cargo(f).arr()[GC_MESSAGE - 1];
  const int last = screen().max_row();
  if (m.deref().is_string() && !m.deref().str().empty()) H_MESHLP(m.deref().str());
  else if (!state().bottom_image.empty()) screen().restore({last, 0, last, screen().max_col()}, state().bottom_image);
}

int field_width(const xb::Value& f) {
  GetEditor ed(field_value(f), field_picture(f), xb::Runtime::current().settings());
  return std::max(1, static_cast<int>(ed.display().size()));
}

int field_under_mouse(const Window& w, const std::vector<xb::Value>& items, int* offset) {
  const con::MouseState& m = con::console().mouse();
  for (size_t i = 0; i < items.size(); ++i) {
    const xb::Value& f = items[i];
    if (!is_field(f) || status(f) == kLocked || screen_row(w, f) != m.row) continue;
    const int col = screen_col(w, f);
    if (m.col >= col && m.col < col + field_width(f)) {
      if (offset) *offset = m.col - col;
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

}  // namespace vd::form
