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
#include "program/screens.h"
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

namespace prog = ::vd::program;

namespace vdremi {

namespace {

using xb::Value;

// F5: one exchange-rate window at a time.
Value rates_action() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        // A second F5 while a rates window is already open only beeps, and the beep's result
        // becomes the key's result.
        if (program().rates_open) return Value(H_BEEPKEY());
        // The guard on rates_open spans the OP_CSCH call, so an F5 pressed from inside the rates
        // window takes the beep branch above.
        FlagGuard open(program().rates_open);
        // OP_CSCH is called by name only when it is registered; when it is absent the key still
        // returns true.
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
        // The tools get both the stored mode and a working copy. The copy is written back only
        // after they return, so a mode they choose takes effect then.
        std::string mode = st.mode_arg;
        X_DEZVOPT(st.at_main_menu, false, st.mode_arg, mode, st.started_with_dollar);
        st.mode_arg = mode;
        return Value(true);
      },
      "{|| X_DEZVOPT(...)}");
}

// Nil, numbers and other non-strings become empty text, so a missing company name leaves its part
// of the status line empty instead of failing.
std::string text_of(const Value& v) { return v.is_string() ? v.str() : std::string(); }

std::string status_text(int cols) {
  const std::string company = text_of(X_SOCDATA());
  const xb::Date month = var_date("DATAMARFA");
  // Over 40 columns the line shows the product name with the database version, and the company
  // with the month named by X_LUNAAN. At 40 columns or fewer it shows the version and a short
  // "company/date" in the "aaaa.ll" mask, fitted by H_PADM to exactly cols.
  if (cols > 40) return prog::status_text(current_variant().product_name + " " + X_VERDB(), company + " / " + X_LUNAAN(month));
  return H_PADM(X_VERDB(), company + "/" + H_DTOC(month, "aaaa.ll"), static_cast<size_t>(cols));
}

// The notes kind J_ (13th of X_FISIERE) in its own file window.
void notes_file_window(int area) {
  // If the notes table's work area is already in use, the key beeps instead of opening the table a
  // second time.
  if (dbf::WorkAreas::of(rt()).used(area)) {
    H_BEEPKEY();
    return;
  }
  // The current kind is saved so that it can be selected again once the notes window closes.
  const Value previous = var_value("X_INDEX");
  // If X_SETFIS is not registered, nothing is opened and X_INDEX is left untouched.
  if (!call_if_present("X_SETFIS", {Value::num(13)})) return;
  call_if_present("OP_SAL");
  call_if_present("X_SETFIS", {previous});
}

}  // namespace

void install_hot_keys() {
  // The field viewer and the Ctrl F5 tools exist only in variants that turn on developer_keys.
  const bool developer = current_variant().developer_keys;
  prog::ProgramKeys keys;
  keys.field_viewer = developer;
  keys.rates = rates_action();
  if (developer) keys.developer = developer_action();
  // The month key runs OP_STAT(.T.), looked up by name when the key is pressed.
  keys.month = late_action("OP_STAT", {Value(true)});
  keys.information = plain_block(X_GETINFO, "{|| X_GETINFO()}");
  keys.notes = plain_block(XNOTITE, "{|| XNOTITE()}");
  prog::install_hot_keys(keys);
}

}  // namespace vdremi

// The screen width is read on each call, so the text always fits the current console.
void X_INFGEN() { prog::draw_status(vdremi::program(), vdremi::status_text(con::console().screen().cols())); }

xb::Value X_ESC() { return prog::end_question(); }

bool X_GETINFO() {
  return prog::show_information(vdremi::program(), "Gestiunea si contabilitatea activitatii comerciale, financiare, a stocurilor",
                                kProgramVersion);
}

bool XNOTITE() {
  // A catalogued "j_" table gets its own file window. Without one, the notes fall back to plain
  // text notes titled with the product name. Either way the result is true.
  if (int area = catalog_entry("j_")) vdremi::notes_file_window(area);
  else prog::text_notes(current_variant().product_name);
  return true;
}

}  // namespace vd
