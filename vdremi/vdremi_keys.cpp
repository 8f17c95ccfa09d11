// VDREMI's program-wide hot keys and the small screens they and the main
// menu open: the status line, the end question, the information window and
// the notes.
#include <algorithm>
#include <cstdlib>

#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "framework/commands/xsales.h"
#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"
#include "vdremi/variant.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"
#include "ui/window/proginfo.h"

namespace vd {

namespace vdremi {

namespace {

using xb::Value;

// F5: one exchange-rate window at a time.
Value rates_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        if (program().rates_open) return Value(H_BEEPKEY());
        FlagGuard open(program().rates_open);
        std::optional<Value> r = call_if_present("OP_CSCH", {Value("H"), Value("r")});
        return r ? *r : Value(true);
      },
      "{|| OP_CSCH(\"H\", \"r\")}");
}

// Ctrl F5: the developer tools may switch the troubleshooting mode.
Value developer_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        ProgramState& st = program();
        std::string mode = st.mode_arg;
        X_DEZVOPT(st.at_main_menu, false, st.mode_arg, mode, st.started_with_dollar);
        st.mode_arg = mode;
        return Value(true);
      },
      "{|| X_DEZVOPT(...)}");
}

// Ctrl F4 and Ctrl F5.
constexpr int kDeveloperKeys[] = {-23, -24};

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
      {-4, "F5         - Cursuri de schimb", rates_action()},
      {-24, "Ctrl  F5   - Editare Comenzi/Utilitare", developer_action()},
      {-5, "F6         - Modificare temporara luna curenta", late_action("OP_STAT", {Value(true)})},
      {-6, "F7         - Informatii", plain_block(X_GETINFO, "{|| X_GETINFO()}")},
      {-7, "F8         - Imprimare", late_action("H_PRINT")},
      {-8, "F9         - Calculator", late_action("H_CALCULATOR")},
      {-18, "Shift F9   - Calendar  ", late_action("H_CALENDAR")},
      {-20, "Ctrl F1    - Notite", plain_block(XNOTITE, "{|| XNOTITE()}")},
  };
}

std::string text_of(const Value& v) { return v.is_string() ? v.str() : std::string(); }

std::string status_text(int cols) {
  const std::string company = text_of(X_SOCDATA());
  const xb::Date month = var_date("DATAMARFA");
  if (cols > 40)
    return " " + H_PADM(current_variant().product_name + " " + X_VERDB(), company + " / " + X_LUNAAN(month),
                        static_cast<size_t>(cols - 2)) + " ";
  return H_PADM(X_VERDB(), company + "/" + H_DTOC(month, "aaaa.ll"), static_cast<size_t>(cols));
}

// The notes file: the product's name in the applications table's folder.
std::string notes_file() {
  std::string name = current_variant().product_name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return catalog_path(catalog_entry("apl")) + name + ".NOT";
}

void text_notes() {
  const int apl = catalog_entry("apl");
  const bool writable = H_SETACCESMODE() == "W" && apl != 0 && catalog_access_mode(apl) == "W";
  call_if_present(writable ? "H_EDITFILE" : "H_VIEWFILE",
                  {Value(notes_file()), Value("Notite"), Value::num(80), Value(), Value("")});
}

// The notes kind J_ (13th of X_FISIERE) in its own file window.
void notes_file_window(int area) {
  if (dbf::WorkAreas::of(rt()).used(area)) {
    H_BEEPKEY();
    return;
  }
  const Value previous = var_value("X_INDEX");
  if (!call_if_present("X_SETFIS", {Value::num(13)})) return;
  call_if_present("OP_SAL");
  call_if_present("X_SETFIS", {previous});
}

}  // namespace

void install_hot_keys() {
  const bool developer = current_variant().developer_keys;
  for (HotKey& k : hot_keys()) {
    if (!developer && std::find(std::begin(kDeveloperKeys), std::end(kDeveloperKeys), k.code) != std::end(kDeveloperKeys))
      continue;
    H_SETGLOBALKEY(H_NEWKEY(k.code, k.help, k.action));
  }
}

}  // namespace vdremi

using vdremi::program;

void X_INFGEN() {
  draw_status_line(program().status_palette, vdremi::status_text(con::console().screen().cols()));
}

xb::Value X_ESC() {
  const int chosen = H_OPTIONBOX("", {" ", " Sfirsit program ? "}, {" Da ", " Nu "}, 1, "WARNING");
  return chosen == 1 ? xb::Value(false) : xb::Value();
}

bool X_GETINFO() {
  if (program().info_open) return H_BEEPKEY() || true;
  FlagGuard open(program().info_open);
  show_program_information("Gestiunea si contabilitatea activitatii comerciale, financiare, a stocurilor",
                           kProgramVersion);
  return true;
}

bool XNOTITE() {
  if (int area = catalog_entry("j_")) vdremi::notes_file_window(area);
  else vdremi::text_notes();
  return true;
}

}  // namespace vd
