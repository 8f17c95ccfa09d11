// The screens every program shows the same way (see screens.h).
#include "program/screens.h"

#include <vector>

#include "framework/commands/htools_texts.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/proginfo.h"

namespace vd::program {

namespace {

using xb::Value;

// Holds the screens that every program shows alike. hot_keys lists each global key's code, help
// line and action, and install_hot_keys registers only the keys whose action is not NIL. The
// main-menu loop closes every table and clears HCIF_CIF and HCIF_DATA before each display. It
// keeps at_main_menu set while the bar is up, then evaluates the chosen item's action, or the end
// question after Esc. Only a logical .F. from either one ends the loop.
struct HotKey {
  int code;
  const char* help;
  Value action;
};

// A NIL action drops its key, so Ctrl F4 disappears when field_viewer is false and any ProgramKeys
// member left NIL is skipped.
std::vector<HotKey> hot_keys(const ProgramKeys& k) {
  return {
      {-3, "F4         - Insumare coloana selectata", late_action("H_SUMCOL")},
      {-13, "Shift F4   - Afisare continut coloana", late_action("H_CONTCOL")},
      {-23, "Ctrl  F4   - Vizualizare campuri", k.field_viewer ? late_action("X_VIEWCOL") : Value()},
      {-4, "F5         - Cursuri de schimb", k.rates},
      {-24, "Ctrl  F5   - Editare Comenzi/Utilitare", k.developer},
      {-5, "F6         - Modificare temporara luna curenta", k.month},
      {-6, "F7         - Informatii", k.information},
      {-7, "F8         - Imprimare", late_action("H_PRINT")},
      {-8, "F9         - Calculator", late_action("H_CALCULATOR")},
      {-18, "Shift F9   - Calendar  ", late_action("H_CALENDAR")},
      {-20, "Ctrl F1    - Notite", k.notes},
      {-21, "Ctrl F2    - Clasificare notiuni", k.classification},
  };
}

Value show_menu(RunState& st, const Window& menu) {
  st.at_main_menu = true;
  // The guard's destructor clears the flag however H_POPUPWINDOW leaves, by return or by throw, so
  // a stop inside the menu never leaves at_main_menu set.
  struct Unmark {
    RunState& st;
    ~Unmark() { st.at_main_menu = false; }
  } unmark{st};
  return H_POPUPWINDOW(menu);
}

// Only a logical .F. counts as an end; NIL, .T. or any other value keeps the loop going.
bool ends(const Value& v) { return v.is_logical() && !v.logical(); }

}  // namespace

void install_hot_keys(const ProgramKeys& keys) {
  for (HotKey& k : hot_keys(keys))
    if (!k.action.is_nil()) H_SETGLOBALKEY(H_NEWKEY(k.code, k.help, k.action));
}

std::string status_text(const std::string& left, const std::string& right) {
  const int cols = con::console().screen().cols();
  // Two columns go to the outer spaces: on an 80-column screen, left and right are padded apart
  // over 78 characters.
  return " " + H_PADM(left, right, static_cast<size_t>(cols - 2)) + " ";
}

void draw_status(RunState& st, const std::string& text) { draw_status_line(st.status_palette, text); }

Value end_question() {
  const int chosen = H_OPTIONBOX("", {" ", " Sfirsit program ? "}, {" Da ", " Nu "}, 1, "WARNING");
  // Only choice 1, " Da ", gives .F.; any other result gives NIL, which the menu loop takes as
  // going on.
  return chosen == 1 ? Value(false) : Value();
}

bool show_information(RunState& st, const std::string& title, const std::string& version) {
  // A second F7 while the window is up only beeps, and the result is true either way.
  if (st.info_open) return H_BEEPKEY() || true;
  FlagGuard open(st.info_open);
  show_program_information(title, version);
  return true;
}

void text_notes(const std::string& product) {
  const int apl = catalog_entry("apl");
  // Editing needs the session access mode "W" and the "apl" catalog entry present with its own
  // mode "W"; an entry of 0 leaves the notes view-only.
  const bool writable = H_SETACCESMODE() == "W" && apl != 0 && catalog_access_mode(apl) == "W";
  const std::string file = catalog_path(apl) + xb::text::upper_ascii(product) + ".NOT";
  call_if_present(writable ? "H_EDITFILE" : "H_VIEWFILE", {Value(file), Value("Notite"), Value::num(80), Value(), Value("")});
}

Window new_menu_bar(const std::string& title, const Value& commands, int first_bar) {
  const con::Screen& s = con::console().screen();
  Window w = H_NEWMENUBAR("", 1, 0, s.max_col(), Value(title), Value("MENU"), commands, first_bar, 0);
  // Enter exits with .T. and Esc with .F.; run_main_menu reads only a logical .T. as a chosen
  // item.
  set_key_in(w.exit_keys(), H_NEWKEY(13, "", constant_block(Value(true))));
  set_key_in(w.exit_keys(), H_NEWKEY(27, "Esc        - Terminare program", constant_block(Value(false))));
  return w;
}

void run_main_menu(RunState& st, const Window& menu, const std::function<Value(int, int)>& action_of,
                   const std::function<void()>& after_action) {
  for (bool again = true; again;) {
    close_all_tables();
    nl::rt().assign("HCIF_CIF", Value());
    nl::rt().assign("HCIF_DATA", Value());
    const Value r = show_menu(st, menu);
    if (r.is_logical() && r.logical()) {
      auto [b, i] = menubar_choice(menu);
      // The action is evaluated after H_POPUPWINDOW has returned, so the bar is gone; after_action
      // runs even when the action ended the loop.
      again = !ends(eval_action(action_of(b, i)));
      if (after_action) after_action();
    } else {
      again = !ends(end_question());
    }
  }
}

}  // namespace vd::program
