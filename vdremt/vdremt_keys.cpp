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
#include "program/screens.h"
#include "vdremt/vdremt.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt {

namespace prog = ::vd::program;
using namespace mainmod;

namespace {

using xb::Value;

Value developer_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        ProgramState& st = program();
        std::string mode = st.mode;
        // X_DEZVOPT gets a copy of the mode to change, and the copy is written back afterwards;
        // the last flag tells it whether the run was started with "$".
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
        // Without a field-definitions table there is no folder for the notes, so the key does
        // nothing.
        if (cmps == 0) return Value(true);
        call_if_present("H_EDITFILE",
                        {Value(catalog_path(cmps) + "clasif.hlp"), Value("CLASIF.hlp"), Value::num(254), Value(), Value("")});
        return Value(true);
      },
      "{|| H_EDITFILE(\"clasif.hlp\", ...)}");
}

// Anything that is not a string reads as empty text.
std::string text_of(const Value& v) { return v.is_string() ? v.str() : std::string(); }

std::string status_text() {
  std::string right = text_of(X_SOCDATA()) + " / " + var_text("NUMEPERIOADA");
  const std::string temporary = var_text("NUMEPERTEMP");
  // A temporary period is appended to the right side, as in "company / period - temporary".
  if (!xb::text::trim(temporary).empty()) right += " - " + temporary;
  return prog::status_text(std::string(kProductName) + " " + X_VERDB() + " ", right);
}

void notes_file_window(int area) {
  // If the notes table is already open, the window is not opened a second time; the user only
  // hears a beep.
  if (dbf::WorkAreas::of(rt()).used(area)) {
    H_BEEPKEY();
    return;
  }
  std::optional<Value> position = call_if_present("SAL_FINDEX", {Value("J_")});
  // A missing lookup, a non-number, or a position below 1 leaves without opening anything.
  if (!position || !position->is_number() || position->number().v < 1) return;
  // notes_open stays set while OP_SAL runs, and X_INDEX is put back afterwards so the caller's
  // current file is unchanged.
  FlagGuard open(program().notes_open);
  const Value previous = var_value("X_INDEX");
  call_if_present("X_SETFIS", {*position});
  call_if_present("OP_SAL");
  call_if_present("X_SETFIS", {previous});
}

}  // namespace

void mainmod::install_hot_keys() {
  prog::ProgramKeys keys;
  keys.developer = developer_action();
  keys.information = plain_block(X_GETINFO, "{|| X_GETINFO()}");
  keys.notes = plain_block(XNOTITE, "{|| XNOTITE()}");
  keys.classification = classification_action();
  prog::install_hot_keys(keys);
}

void X_INFGEN() { prog::draw_status(program(), status_text()); }

Value X_ESC() { return prog::end_question(); }

bool X_GETINFO() { return prog::show_information(program(), kMenuTitle, kProgramVersion); }

bool XNOTITE() {
  // A catalogued notes table opens its own window; otherwise the plain text notes are shown.
  if (int area = catalog_entry("j_")) notes_file_window(area);
  else prog::text_notes(kProductName);
  return true;
}

bool X_OPTLOC(const std::string& letter) {
  if (letter == "R") return !dbf::WorkAreas::of(rt()).default_exclusive;
  if (letter == "$") {
    Value temporary = var_value("PERIOADATEMP");
    // While a temporary period is active, the troubleshooting mode reads as off.
    if (temporary.is_logical() && temporary.logical()) return false;
    return program().mode == "$";
  }
  if (letter == "o") return H_MPRESENT();
  // Any letter not handled above counts as allowed.
  return true;
}

// Unlike X_OPTLOC("$"), this ignores the temporary period and looks only at the argument.
bool X_DEPANARE() { return program().arg2 == "$"; }

}  // namespace vd::vdremt
