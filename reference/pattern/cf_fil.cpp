// The constants' entry OP_CF, their browse CF_ALL and picker HLP_CF, and
// the interval rows' entry OP_FUNI.
#include <algorithm>
#include <cstdio>

#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "reference/rates/legal.h"
#include "reference/rates/legal_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/window/menu.h"

namespace vd {

namespace {

using xb::Value;

// Each private variable, procedure call and registry lookup in this file goes through the runtime
// returned here.
xb::Runtime& rt() { return xb::Runtime::current(); }

// The kind letters in the order the kind list shows them and the "Adaugare" submenu offers them,
// so a pick numbered c from 1 maps back to kKinds[c - 1].
const char kKinds[] = "CDOIFP";

using xb::text::lower_ascii;

// The block reads the named field of the "cf" alias each time a cell is drawn and pads it to the
// column width, so every row shows the record the browse is on.
Value text_of(const char* field, size_t width) {
  return native_block([field, width](xb::Runtime&, std::span<Value>) {
    return Value(part::pad(part::field_text("cf", field), width));
  });
}

// What the value column shows: the number, the code, or "..." for a function.
std::string value_text() {
  // The kind letter picks the format. "C" shows VALOARE with four decimals, right-aligned in 15,
  // so 2.5 becomes "2.5000" after nine spaces. "O" and "D" show VALCOD padded to 15. Any other
  // value shows "...".
  std::string kind = part::field_text("cf", "TIP");
  if (kind == "C") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%15.4f", part::field_number("cf", "VALOARE"));
    return buf;
  }
  if (kind == "O" || kind == "D") return part::pad(part::field_text("cf", "VALCOD"), 15);
  return part::pad("...", 15);
}

// A row passes when fewer than two arguments arrive or the second is not a string. Otherwise
// H_FEQNE on the first argument and the second's text decides.
Value code_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
  });
}

// The first argument is upper-cased before H_FNAME compares it; an absent or non-string value
// counts as empty. The pass-all cases are the same as in code_filter.
Value name_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    std::string v = !a.empty() && a[0].is_string() ? a[0].str() : "";
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Value(a.size() < 2 || !a[1].is_string() || H_FNAME(Value(v), a[1].str()));
  });
}

// The kinds, one line each: "C  - constanta".
Value kind_help() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    std::vector<std::string> lines;
    for (const char* k = kKinds; *k; ++k) lines.push_back(std::string(1, *k) + "  - " + lower_ascii(CF_NUME(std::string(1, *k))));
    // The list is at least 3 wide and grows to its longest line. For a longest line of 14
    // characters, "Tip" is padded with 11 spaces.
    size_t width = 3;
    for (const std::string& l : lines) width = std::max(width, l.size());
    std::string heading = "Tip";
    heading.resize(width, ' ');  // the list is as wide as its heading
    int c = pick_list(5, {}, {}, "", Value("HELP"), {{heading, lines}});
    // On a pick, Ctrl Y and then the chosen kind letter are queued as keystrokes. The block
    // returns true only when something was picked.
    if (c > 0) H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(std::string(1, kKinds[c - 1]))}));
    return Value(c > 0);
  });
}

// The code, name and kind columns carry filter blocks, and the kind column also gets kind_help as
// its help block. The value column has no filter and is computed per row by value_text.
Value browse_columns() {
  xb::Array c;
  c.push_back(H_NEWFCOLUMN(Value("    Cod     "), text_of("COD", 12), {}, {}, code_filter(), {}, Value::num(1)));
  c.push_back(H_NEWFCOLUMN(Value("                   Denumire                  "), text_of("DENUMIRE", 45), {}, {},
                           name_filter()));
  c.push_back(H_NEWFCOLUMN(Value("Tip"), text_of("TIP", 3), {}, {}, code_filter(), {}, {}, kind_help()));
  c.push_back(H_NEWFCOLUMN(Value("    Valoare    "), native_block([](xb::Runtime&, std::span<Value>) {
                             return Value(value_text());
                           })));
  return Value::array(std::move(c));
}

// X_WFILE is the private set by CF_ALL or HLP_CF. When it is not defined, an empty Window results,
// which callers test with !w.
Window current_browse() {
  const Value* v = rt().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

// When needs_row is set and there is no browse, or the browse has no current record, nothing runs.
// Otherwise the cf record is noted and the operation runs. The browse is then repositioned on the
// record the operation left current if it reported a change, or else on the noted one. The block
// returns true in every case.
Value row_item(std::function<bool()> run, bool needs_row) {
  return native_block([run, needs_row](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    if (needs_row && (!w || browse_recno(w) == 0)) return Value(true);
    dbf::Table* t = legal::select("cf");
    uint32_t before = t ? t->recno() : 0;
    bool changed = run();
    // cf is selected again because the operation may leave another work area current, such as
    // "funi" for a function's rows.
    t = legal::select("cf");
    if (w && t) HF_REFRPOS(w, changed ? t->recno() : before, false);
    return Value(true);
  });
}

Value bar_commands() {
  xb::Array adds;
  // One add command per kind letter, none of which needs a current row, so adding works on an
  // empty table.
  for (const char* k = kKinds; *k; ++k) {
    std::string kind(1, *k);
    adds.push_back(H_NEWPCMD(CF_NUME(kind), row_item([kind] { return legal::cf_add(kind); }, false)));
  }
  xb::Array cmds;
  cmds.push_back(H_NEWBCMD("Vizualizare ", row_item([] { return legal::cf_view(current_browse()); }, true)));
  cmds.push_back(H_NEWBCMD("Modificare ", row_item([] { return legal::cf_edit(); }, true)));
  cmds.push_back(H_NEWBCMD("Adaugare ", Value::array(std::move(adds))));
  cmds.push_back(H_NEWBCMD("Stergere ", row_item([] { return legal::cf_delete(); }, true)));
  cmds.push_back(H_NEWBCMD("Listare selectiva ", native_block([](xb::Runtime&, std::span<Value>) {
                             // CF_PRINT runs only if that procedure is registered; otherwise the
                             // entry does nothing and still returns true.
                             if (rt().registry().find("CF_PRINT")) rt().call("CF_PRINT", std::span<Value>());
                             return Value(true);
                           })));
  cmds.push_back(H_NEWBCMD("Esc-revenire ", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

}  // namespace

// CF_ALL returns false only when cf cannot be selected. The browse spans from screen row 6 to the
// second-to-last row, and the menu bar sits on row 1. X_WFILE lives in a private scope that ends
// on return, so current_browse finds this browse only while H_FILEMENU runs.
bool CF_ALL() {
  dbf::Table* t = legal::select("cf");
  if (!t) return false;
  (void)t->set_order(1);
  xb::Runtime::PrivateScope scope(rt());
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, browse_columns(),
                                  Value::array({Value("cf"), Value::num(1), Value::num(1), Value::num(1)}));
  rt().make_private("X_WFILE", browse.value());
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value("Constante si functii"), {}, bar_commands());
  // If H_FILEMENU is not registered, the windows are built but never run, and the result is still
  // true.
  if (rt().registry().find("H_FILEMENU")) {
    std::vector<Value> args{browse.value(), bar.value(), Value()};
    rt().call("H_FILEMENU", args);
  }
  return true;
}

// OP_CF always returns true. The same save list goes to H_USEALIAS and H_CLOSEALIAS. The picture
// reset, the close and the return to the caller's work area happen whatever the open, select or
// access check gave. "V" views the current cf record; any other op browses all.
bool OP_CF(const std::string& op) {
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("H_DOCUTIL", Value("cf"));
  dbf::WorkAreas& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  Value save = Value::array();
  if (part::catalogued("cf") && part::catalogued("funi") && H_USEALIAS({"cf", "funi"}, save, "S") &&
      legal::select("cf") && X_ACCESTEST()) {
    if (op == "V") legal::cf_view();
    else CF_ALL();
  }
  cf_funi_pict_reset();
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

// OP_FUNI returns false when funi cannot be selected. The code comes from CF_COD when that has
// non-blank text, else from the current funi row. The empty kind makes funi_operation look the
// kind up in cf.
bool OP_FUNI(const std::string& op, const std::string& sub) {
  if (!legal::select("funi")) return false;
  std::string code = legal::var_text("CF_COD");
  if (part::trim(code).empty()) code = part::field_text("funi", "COD");
  return legal::funi_operation(op, sub, code, "");
}

// HLP_CF: the picker of constants; Enter types the code for the field, or
// (xReturn true) the trimmed code at the cursor.
bool HLP_CF(Coord top, Coord left, Coord bottom, bool at_cursor) {
  xb::Runtime::PrivateScope scope(rt());
  Value save = Value::array();
  dbf::WorkAreas& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  bool chosen = false;
  if (part::catalogued("cf") && H_USEALIAS({"cf", "funi"}, save, "S")) {
    dbf::Table* t = legal::select("cf");
    // The cf record is noted and the picker starts from the top. When the picker closes without a
    // choice, the record is put back so the caller's position survives Esc.
    uint32_t before = t->recno();
    (void)t->go_top();
    xb::Array cols;
    cols.push_back(H_NEWFCOLUMN(Value("    Cod     "), text_of("COD", 12)));
    cols.push_back(H_NEWFCOLUMN(Value(part::pad("Denumire", 50)), text_of("DENUMIRE", 50)));
    cols.push_back(H_NEWFCOLUMN(Value("Tip"), text_of("TIP", 3)));
    Window w = H_NEWFILEWINDOW("", top, left, bottom, {}, Value(catalog_user_name(catalog_entry("cf"))),
                               Value("HELP"), Value::array(std::move(cols)),
                               Value::array({Value("cf"), Value::num(1), Value::num(1), Value::num(1)}));
    rt().make_private("X_WFILE", w.value());
    // Enter closes the picker with true and Esc with false. F10 runs X_F10 with "V" only when that
    // procedure is registered.
    kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
    kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
    kind::set_func_key_action(w, 303, "Alt V      - Vizualizare constanta/functie",
                              native_block([](xb::Runtime&, std::span<Value>) { return Value(legal::cf_view()); }));
    kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                              native_block([](xb::Runtime&, std::span<Value>) {
                                if (!rt().registry().find("X_F10")) return Value(true);
                                std::vector<Value> args{Value("V")};
                                return rt().call("X_F10", args);
                              }));
    Value r = H_POPUPWINDOW(w).deref();
    // A choice counts only when the popup returned logical true and the browse has a current
    // record, so Enter on an empty list selects nothing.
    chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
    (void)legal::select("cf");
    std::string code = part::field_text("cf", "COD");
    // With at_cursor, the trimmed code is typed at the cursor. Otherwise Ctrl Y is queued before
    // the code as stored.
    if (chosen && at_cursor) H_KEYBOARD(Value(part::trim(code)));
    else if (chosen) H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(code)}));
    else (void)t->go_to(before);
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return chosen;
}

}  // namespace vd
