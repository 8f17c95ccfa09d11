// HLP_TFL: the pick list of the file windows, record windows or lists of
// the current user file.  Called from a flag input of the field form it
// opens on the number under the cursor and, marking, puts an "X" there.
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "userfiles/defs/defs.h"

namespace vd::defs {

namespace {

using xb::Value;

// The flag input the list was called from and the 1-based position of the
// cursor in it (0 when not called from a form input).
struct FlagInput {
  // Stays empty, not an array, unless the active window is a get window whose active get is a
  // field holding text; give_back checks is_array on it before marking.
  Value get;
  int position = 0;
};

// The position is the cursor's screen column less the window's origin column and the get's own
// column, plus one, floored at 1. For example, cursor at 25, origin 10 and get column 12 give
// 25-10-12+1 = 4. A missing origin or column leaves the position at 0 even though the get is kept.
FlagInput flag_input() {
  FlagInput out;
  const Window w = H_ACTWINDOW();
  // Only a window of kind 'g' holds inputs, so any other window leaves both members empty.
  if (!w || w.kind() != 'g') return out;
  const Value get = GETACTIVE();
  if (!is_field(get) || !field_value(get).deref().is_string()) return out;
  out.get = get;
  const Value& origin = w.slot(W_ORIGINCOL).deref();
  const Value& col = get.arr()[G_COL - 1].deref();
  if (!origin.is_number() || !col.is_number()) return out;
  const int at = con::console().screen().cursor_col() - static_cast<int>(origin.n()) - static_cast<int>(col.n());
  out.position = std::max(at + 1, 1);
  return out;
}

// Any kind other than '2' and '3' gets the title of lists.
std::string title(char kind) {
  switch (kind) {
    case '2': return "Tipuri de ferestre fisier";
    case '3': return "Tipuri de ferestre articol";
    default: return "Tipuri de liste";
  }
}

// The block reads the tfl row that the browse is drawing each time it is called. "FISORD" is a
// computed column joining FIS and ORD so that it can be filtered against prefix plus kind. With a
// filter, the column gets type "L", the filter text and 1. Its block answers true when it gets
// fewer than two arguments or a non-text second one, and otherwise gives H_FEQNE's answer.
Value text_column(const std::string& heading, const char* field, const std::string& filter = "") {
  const std::string name = field;
  Value block = native_block([name](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = tfl();
    // With no tfl table the column shows empty text.
    if (!t) return Value(std::string());
    if (name == "FISORD") return Value(raw_text(*t, "FIS") + raw_text(*t, "ORD"));
    return Value(raw_text(*t, name));
  });
  Value f = filter.empty() ? Value()
                           : native_block([](xb::Runtime&, std::span<Value> a) {
                               return Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
                             });
  return H_NEWFCOLUMN(Value(heading), block, {}, filter.empty() ? Value() : Value(std::string("L")), f,
                      filter.empty() ? Value() : Value(filter), filter.empty() ? Value() : Value::num(1));
}

// Moves tfl to the browse row of the window named by X_WFILE, when there is one. Then runs
// OP_TFL("V") in its own private scope, so variables it makes end with it. Always answers true.
Value view_action() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    const Value* w = nl::var("X_WFILE");
    const Window list = Window::from(w ? w->deref() : Value());
    if (list && browse_recno(list) != 0) (void)tfl()->go_to(browse_recno(list));
    xb::Runtime::PrivateScope scope(rt());
    (void)OP_TFL("V");
    return Value(true);
  });
}

// Enter and Esc both close the list, with true and false as the result that HLP_TFL reads as
// chosen or not. Alt V and the F10 menu run the same view action.
void list_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  kind::set_func_key_action(w, con::alt_key('V'), "Alt V      - Vizualizare tip ferestra/lista", view_action());
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", native_block([](xb::Runtime&, std::span<Value>) {
                              Window p = H_NEWPULLDOWN("", {}, {}, {}, Value(std::string("Operatii")), {},
                                                       Value::array({H_NEWPCMD("Vizualizare", view_action())}));
                              (void)H_POPUPWINDOW(p);
                              return Value(true);
                            }));
}

// The chosen number into the caller: an "X" at its place in the flags, or
// typed.
void give_back(const FlagInput& in, bool mark, const std::string& nr) {
  // Not marking: the key Ctrl-Y and then the number's text are queued as keystrokes for the
  // caller's input.
  if (!mark) {
    H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(nr)}));
    return;
  }
  // Marking needs a flag input and a number from 1 to 20. number_value gives 0 for numbers that
  // are not digits, so those beep as well.
  const int n = number_value(nr);
  if (!in.get.is_array() || n < 1 || n > 20) {
    (void)H_BEEPKEY();
    return;
  }
  std::string flags = field_value(in.get).deref().str();
  // A shorter flag string is padded with blanks so the n-th place exists; "X " with n = 5 becomes
  // "X   X".
  if (flags.size() < static_cast<size_t>(n)) flags.resize(static_cast<size_t>(n), ' ');
  // A place already taken is left as it is, without a beep.
  if (flags[static_cast<size_t>(n - 1)] != ' ') return;
  flags[static_cast<size_t>(n - 1)] = 'X';
  set_field_value(in.get, Value(flags));
}

}  // namespace

// Opens tfl under a saved alias and seeks the first row of prefix plus kind, or from a flag input
// the cursor's position as two digits. It then browses that prefix and kind, and on Enter over a
// row gives the row's NR back. Returns true only when a row was chosen. The alias is closed
// whatever happened.
bool HLP_TFL(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, bool mark, char kind) {
  // Padded to two characters before the kind is appended, so the kind always sits third in the
  // seek key and the filter.
  const std::string prefix = xb::text::padr(current_prefix(), 2);
  const FlagInput in = flag_input();
  const nl::AreaRestore keep_area;
  Value save = Value::array();
  bool chosen = false;
  if (H_USEALIAS("tfl", save, "S") && select_tfl()) {
    xb::Runtime::PrivateScope scope(rt());
    dbf::Table* t = tfl();
    (void)t->set_order(1);
    // Position 7 gives "07" and 12 gives "12". Position 0 adds nothing, so the seek aims at the
    // kind's first row.
    const std::string start = in.position > 0 ? (in.position < 10 ? "0" : "") + std::to_string(in.position) : "";
    (void)t->seek(Value(prefix + kind + start), true);
    const int rows = con::console().screen().rows();
    const int from = top.value_or(5);
    const Value cols = Value::array({text_column("Fisier", "FISORD", prefix + kind), text_column("Nr", "NR"),
                                     text_column(xb::text::padr("Denumire", 30), "DENUM")});
    // Bottom defaults to six rows above the screen's last row but at least four below the top; 25
    // rows and top 5 give 19.
    Window w = H_NEWFILEWINDOW("", from, left.value_or(10), bottom.value_or(std::max(rows - 6, from + 4)), std::nullopt,
                               Value(title(kind)), Value(std::string("HELP")), cols,
                               Value::array({Value("tfl"), Value::num(2), Value::num(1), Value::num(1)}));
    // Lets the view action find this browse window.
    rt().make_private("X_WFILE", w.value());
    list_keys(w);
    const Value r = H_POPUPWINDOW(w).deref();
    // Needs both Enter (true) and a row under the browse; an empty list gives record 0.
    chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
    // tfl is selected again and moved to the browse's row before NR is read.
    if (chosen) {
      (void)select_tfl();
      (void)t->go_to(browse_recno(w));
      give_back(in, mark, raw_text(*t, "NR"));
    }
  }
  H_CLOSEALIAS({}, save);
  return chosen;
}

}  // namespace vd::defs
