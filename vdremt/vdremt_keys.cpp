// VDREMT's hot keys and the small screens they and the main menu open: the
// status line, the end question, the information window and the notes.
#include "framework/data/catalog.h"
#include "framework/commands/htools_texts.h"
#include "framework/commands/xsales.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/messages.h"
#include "ui/window/proginfo.h"
#include "vdremt/vdremt.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt {

using namespace mainmod;

namespace {

using xb::Value;

Value developer_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        ProgramState& st = program();
        std::string mode = st.mode;
        X_DEZVOPT(st.at_main_menu, st.notes_open, st.mode, mode, st.arg2 == "$");
        st.mode = mode;
        return Value(true);
      },
      "{|| X_DEZVOPT(...)}");
}

// Ctrl F2: the classification notes beside the field definitions.
Value classification_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        const int cmps = catalog_entry("cmps");
        if (cmps == 0) return Value(true);
        call_if_present("H_EDITFILE",
                        {Value(catalog_path(cmps) + "clasif.hlp"), Value("CLASIF.hlp"), Value::num(254), Value(), Value("")});
        return Value(true);
      },
      "{|| H_EDITFILE(\"clasif.hlp\", ...)}");
}

struct HotKey {
  int code;
  const char* help;
  Value action;
};

std::vector<HotKey> hot_keys() {
  return {
      {-3, "F4         - Insumare coloana selectata", late_action("H_SUMCOL")},
      {-13, "Shift F4   - Afisare continut coloana", late_action("H_CONTCOL")},
      {-23, "Ctrl  F4   - Vizualizare campuri", late_action("X_VIEWCOL")},
      {-24, "Ctrl  F5   - Editare Comenzi/Utilitare", developer_action()},
      {-6, "F7         - Informatii", plain_block(X_GETINFO, "{|| X_GETINFO()}")},
      {-7, "F8         - Imprimare", late_action("H_PRINT")},
      {-8, "F9         - Calculator", late_action("H_CALCULATOR")},
      {-18, "Shift F9   - Calendar  ", late_action("H_CALENDAR")},
      {-20, "Ctrl F1    - Notite", plain_block(XNOTITE, "{|| XNOTITE()}")},
      {-21, "Ctrl F2    - Clasificare notiuni", classification_action()},
  };
}

std::string text_of(const Value& v) { return v.is_string() ? v.str() : std::string(); }

std::string status_text(int cols) {
  std::string right = text_of(X_SOCDATA()) + " / " + var_text("NUMEPERIOADA");
  const std::string temporary = var_text("NUMEPERTEMP");
  if (!xb::text::trim(temporary).empty()) right += " - " + temporary;
  return " " + H_PADM(std::string(kProductName) + " " + X_VERDB() + " ", right, static_cast<size_t>(cols - 2)) + " ";
}

std::string notes_file() {
  std::string name = xb::text::upper_ascii(kProductName);
  return catalog_path(catalog_entry("apl")) + name + ".NOT";
}

void text_notes() {
  const int apl = catalog_entry("apl");
  const bool writable = H_SETACCESMODE() == "W" && apl != 0 && catalog_access_mode(apl) == "W";
  call_if_present(writable ? "H_EDITFILE" : "H_VIEWFILE",
                  {Value(notes_file()), Value("Notite"), Value::num(80), Value(), Value("")});
}

void notes_file_window(int area) {
  if (dbf::WorkAreas::of(rt()).used(area)) {
    H_BEEPKEY();
    return;
  }
  std::optional<Value> position = call_if_present("SAL_FINDEX", {Value("J_")});
  if (!position || !position->is_number() || position->number().v < 1) return;
  FlagGuard open(program().notes_open);
  const Value previous = var_value("X_INDEX");
  call_if_present("X_SETFIS", {*position});
  call_if_present("OP_SAL");
  call_if_present("X_SETFIS", {previous});
}

}  // namespace

void mainmod::install_hot_keys() {
  for (HotKey& k : hot_keys()) H_SETGLOBALKEY(H_NEWKEY(k.code, k.help, k.action));
}

void X_INFGEN() { draw_status_line(program().status_palette, status_text(con::console().screen().cols())); }

Value X_ESC() {
  const int chosen = H_OPTIONBOX("", {" ", " Sfirsit program ? "}, {" Da ", " Nu "}, 1, "WARNING");
  return chosen == 1 ? Value(false) : Value();
}

bool X_GETINFO() {
  if (program().info_open) return H_BEEPKEY() || true;
  FlagGuard open(program().info_open);
  show_program_information(kMenuTitle, kProgramVersion);
  return true;
}

bool XNOTITE() {
  if (int area = catalog_entry("j_")) notes_file_window(area);
  else text_notes();
  return true;
}

bool X_OPTLOC(const std::string& letter) {
  if (letter == "R") return !dbf::WorkAreas::of(rt()).default_exclusive;
  if (letter == "$") {
    Value temporary = var_value("PERIOADATEMP");
    if (temporary.is_logical() && temporary.logical()) return false;
    return program().mode == "$";
  }
  if (letter == "o") return H_MPRESENT();
  return true;
}

bool X_DEPANARE() { return program().arg2 == "$"; }

}  // namespace vd::vdremt
