// The dictionary's entry OP_DICT and its browse DICT_ALL.
#include <algorithm>

#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/browse/list.h"
#include "ui/window/menu.h"

namespace vd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

Window current_browse() {
  const Value* v = rt().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

bool reserved_row() {
  Value rez;
  return dbf::WorkAreas::of(rt()).get_field("dict", "REZ", rez) && rez.is_logical() && rez.logical();
}

// A bar item on the browse's current row; edit and delete refuse reserved
// terms.
Value row_item(const std::string& op, const std::string& sub, bool needs_row, const char* reserved_text = nullptr) {
  return native_block([op, sub, needs_row, reserved_text](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    bool empty = !w || browse_recno(w) == 0;
    if (needs_row && empty) {
      if (op == "A") H_BEEPKEY();
      return Value(true);
    }
    if (reserved_text && reserved_row()) {
      dict::refuse(reserved_text);
      return Value(true);
    }
    uint32_t before = dict::table() ? dict::table()->recno() : 0;
    bool saved = dict::run_operation(op, sub, w);
    if (w && dict::table()) HF_REFRPOS(w, saved && op == "A" ? dict::table()->recno() : before, false);
    return Value(true);
  });
}

Value filter_code() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
  }, "{|x, f| H_FEQNE(x, f)}");
}

// Terms of text rubrics keep their case; the filter, typed in upper case,
// finds them by the upper-cased term.
Value filter_upper_code() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    if (a.size() < 2 || !a[1].is_string()) return Value(true);
    std::string v = !a.empty() && a[0].is_string() ? a[0].str() : "";
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Value(H_FEQNE(Value(v), a[1].str()));
  }, "{|x, f| H_FEQNE(UPPER(x), f)}");
}

Value field_value(const char* field, size_t width, bool upper = false) {
  return native_block([field, width, upper](xb::Runtime&, std::span<Value>) {
    std::string s = part::pad(part::field_text("dict", field), width);
    if (upper)
      for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Value(s);
  });
}

// The rubric column's filter help: the rubric picker, only this
// application's rubrics while the "T" column asks for them.
Value rubric_help() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    bool own = false;
    Window browse = current_browse();
    const Value items = browse ? browse.slot(W_ITEMS).deref() : Value();
    if (items.is_array() && items.arr().size() >= 6) {
      const Value& t = items.arr()[5].deref();
      own = t.is_array() && t.arr()[FC_FTEXT - 1].deref().is_string() && t.arr()[FC_FTEXT - 1].deref().str() == "D";
    }
    std::string app = dict_app_code();
    Value filter = own ? native_block([app](xb::Runtime&, std::span<Value>) {
      return Value(part::field_text("dict", "TIP").find(app) != std::string::npos);
    }) : Value();
    return Value(HLP_DICTR(5, {}, 19, false, filter));
  });
}

Value yes_no_help() {
  std::string product = dict::product_name();
  return native_block([product](xb::Runtime&, std::span<Value>) {
    int choice = pick_list(5, {}, {}, "Tip " + product + " ?", Value("HELP"), {{" ", {"D", "N"}}});
    if (choice > 0) H_KEYBOARD(Value::array({Value::num(537), Value(choice == 1 ? "D" : "N")}));
    return Value(choice > 0);
  });
}

Value browse_columns(bool second_name) {
  int cols = con::console().screen().cols();
  int name_width = std::clamp(cols - 2 - 13 - 31 - 4 - 2 - 6, 8, DICT_LDEN() > 0 ? DICT_LDEN() : 40);
  std::string heading = second_name ? "Denumire 2" : DICT_NDEN() ? "Denumire 1" : "Denumire";
  xb::Array c;
  c.push_back(H_NEWFCOLUMN(Value("Rubrica"), field_value("RUB", 12), {}, Value("N"), {}, {}, Value::num(1)));
  c.push_back(H_NEWFCOLUMN(Value("   Rubrica  "), field_value("RUB", 12, true), {}, {}, filter_code(), {},
                           Value::num(1), rubric_help()));
  c.push_back(H_NEWFCOLUMN(Value("           Termen             "), field_value("TERM", 30), {}, {},
                           filter_upper_code()));
  c.push_back(H_NEWFCOLUMN(Value(part::pad(heading, static_cast<size_t>(name_width))),
                           field_value(second_name ? "DEN2" : "DEN", static_cast<size_t>(name_width))));
  c.push_back(H_NEWFCOLUMN(Value("Ord"), field_value("ORD", 3)));
  std::string app = dict_app_code();
  c.push_back(H_NEWFCOLUMN(Value("T"), native_block([app](xb::Runtime&, std::span<Value>) {
                             return Value(dict::row_of_this_application() ? "D" : "N");
                           }), Value("!"), {}, filter_code(), Value("D"), {}, yes_no_help()));
  return Value::array(std::move(c));
}

// "Fereastra": another layout ends this run of the browse, which opens
// again in that layout.
Value layout_item(int layout) {
  return native_block([layout](xb::Runtime&, std::span<Value>) {
    const Value* now = rt().var("DICT_LAYOUT");
    if (now && now->deref().is_number() && static_cast<int>(now->deref().n()) == layout) return Value(true);
    rt().assign("DICT_LAYOUT", Value::num(layout));
    leave_file_menu();
    return Value(false);
  });
}

Value bar_commands(bool den2) {
  xb::Array cmds;
  if (den2) {
    cmds.push_back(H_NEWBCMD("Fereastra", Value::array({H_NEWPCMD("01 Denumire 1", layout_item(1)),
                                                         H_NEWPCMD("02 Denumire 2", layout_item(2))})));
  }
  cmds.push_back(H_NEWBCMD("Vizualizare", row_item("V", "", true)));
  cmds.push_back(H_NEWBCMD("Modificare", row_item("E", "", true, "Rezervat de programator. Modificare abandonata !")));
  cmds.push_back(H_NEWBCMD("Adaugare", Value::array({
      H_NEWPCMD("Termen", row_item("A", "", true)),
      H_NEWPCMD("Rubrica", row_item("A", "r", false)),
      H_NEWPCMD(std::string(21, '\xC4'), native_block([](xb::Runtime&, std::span<Value>) {
        H_BEEPKEY();
        return Value(true);
      })),
      H_NEWPCMD("Adaugare prin copiere", row_item("A", "o", true))})));
  cmds.push_back(H_NEWBCMD("Stergere", row_item("D", "", true, "Rezervat de programator. Stergere abandonata !")));
  cmds.push_back(H_NEWBCMD(den2 ? "Listare sel." : "Listare selectiva", native_block([](xb::Runtime&, std::span<Value>) {
                             dict::call_named("DICT_PRINT", {});
                             return Value(true);
                           })));
  cmds.push_back(H_NEWBCMD("Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

}  // namespace

// The browse runs again in the other column layout when "Fereastra" asks.
bool DICT_ALL() {
  dbf::Table* t = dict::table();
  if (!t) return false;
  (void)dbf::WorkAreas::of(rt()).select(dbf::WorkAreas::of(rt()).area_of("dict"));
  (void)t->set_order(1);
  xb::Runtime::PrivateScope scope(rt());
  const bool den2 = DICT_NDEN();
  rt().make_private("DICT_LAYOUT", Value::num(1));
  for (int layout = 1;;) {
    const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
    Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, browse_columns(layout == 2),
                                    Value::array({Value("dict"), Value::num(2), Value::num(1), Value::num(1)}));
    rt().make_private("X_WFILE", browse.value());
    std::string title = den2 ? (layout == 1 ? "Dictionar / Denumire 1" : "Dictionar / Denumire 2") : "Dictionar";
    Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(title), {}, bar_commands(den2));
    dict::call_named("H_FILEMENU", {browse.value(), bar.value(), Value()});
    const Value* next = rt().var("DICT_LAYOUT");
    int wanted = next && next->deref().is_number() ? static_cast<int>(next->deref().n()) : layout;
    if (!den2 || wanted == layout) break;
    layout = wanted;
  }
  return true;
}

namespace dict {

std::string operations_menu(bool rows) {
  std::vector<std::string> texts, codes;
  auto add = [&](const char* text, const char* code, bool shown) {
    if (!shown) return;
    texts.push_back(text);
    codes.push_back(code);
  };
  add("Vizualizare", "V", rows);
  add("Modificare", "E", rows);
  add("Adaugare", "A", true);
  add("Copiere", "Ao", true);
  add("Stergere", "D", rows);
  int choice = pick_list({}, {}, {}, "", Value(), {{"Operatii   ", texts}});
  return choice > 0 ? codes[static_cast<size_t>(choice - 1)] : "";
}

}  // namespace dict

// OP_DICT(cOp, aPar, cSub): opens the table, filtered on this
// application's terms for any operation letter, and dispatches.
bool OP_DICT(const std::string& op, const Value& par, const std::string& sub) {
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("H_DOCUTIL", Value("dict"));
  dbf::WorkAreas& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  Value save = Value::array();
  if (part::catalogued("dict") && H_USEALIAS("dict", save, "S")) {
    dbf::Table* t = dict::table();
    if (!op.empty()) {
      (void)t->set_filter("'" + dict_app_code() + "' $ TIP .AND. !DELETED()");
    } else {
      (void)t->go_top();
    }
    if (X_ACCESTEST(op)) {
      if (op == "H") HELP_DICT(par);
      else if (op == "V" || op == "A" || op == "E" || op == "D") dict::run_operation(op, sub);
      else DICT_ALL();
    }
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

}  // namespace vd
