// OP_TFL and TFL_ALL: the definitions of the current user file in a browse
// under a menu bar, and the record operations the bar runs.
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "userfiles/defs/defs.h"
#include "userfiles/pick/pick.h"

namespace vd::defs {

namespace {

using xb::Value;

// Picks the columns shown after the five that every layout shares.
enum class Layout { kGroupsWidth, kListGroups };

// The name's room in the browse: every column fits an 80-column screen.
constexpr size_t kNameShown = 22;

// The raw text of the current tfl row, or empty when tfl is not open.
std::string field_text(std::string_view field) {
  dbf::Table* t = tfl();
  return t ? raw_text(*t, field) : std::string();
}

// 0 when tfl is not open, the read fails or the value is not a number.
int field_number(std::string_view field) {
  dbf::Table* t = tfl();
  Value v;
  return t && t->get(field, &v).ok() && v.is_number() ? static_cast<int>(v.n()) : 0;
}

// The first letter of ORD, or a blank when ORD is empty. The form treats the blank as a kind of
// its own.
char row_kind() {
  const std::string k = field_text("ORD");
  return k.empty() ? ' ' : k[0];
}

// Each cell is computed by calling value when the browse draws it. When a filter is given, its
// block passes rows whose first argument equals the filter text by H_FEQNE, and it also passes
// when fewer than two arguments arrive or the second is not a string.
Value column(const std::string& heading, std::function<std::string()> value, const std::string& options = "",
             const std::string& filter = "") {
  Value block = native_block([value](xb::Runtime&, std::span<Value>) { return Value(value()); });
  Value f = filter.empty() ? Value()
                           : native_block([](xb::Runtime&, std::span<Value> a) {
                               return Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
                             });
  return H_NEWFCOLUMN(Value(heading), block, {}, options.empty() ? Value() : Value(options), f,
                      filter.empty() ? Value() : Value(filter), filter.empty() ? Value() : Value::num(1));
}

// Only the first column carries the prefix as its filter. kGroupsWidth adds user groups and the
// counts kept by TFL_REFR, and kListGroups adds the three list groups.
Value columns(Layout layout, const std::string& prefix) {
  xb::Array c;
  c.push_back(column("Fisier", [] { return field_text("FIS"); }, "L", prefix));
  c.push_back(column("  Tip   ", [] { return kind_name(row_kind()); }));
  c.push_back(column("Nr", [] { return field_text("NR"); }));
  c.push_back(column(xb::text::padr("Denumire", kNameShown), [] { return xb::text::padr(field_text("DENUM"), kNameShown); }));
  c.push_back(column("TipF/L", [] { return xb::text::padr(row_kind() == '5' ? field_text("TIPL") : field_text("TIPF"), 6); }));
  if (layout == Layout::kGroupsWidth) {
    c.push_back(column("GrUt-Da", [] { return xb::text::padr(field_text("GRUT_DA"), 7); }));
    c.push_back(column("GrUt-Nu", [] { return xb::text::padr(field_text("GRUT_NU"), 7); }));
    c.push_back(column("NrCmp ", [] { return TFL_AFNCOL(row_kind(), field_number("NCOL")); }));
    c.push_back(column("Latime", [] { return TFL_AFLAT(row_kind(), field_number("LAT")); }));
  } else {
    c.push_back(column("Grupa1", [] { return field_text("GR1"); }));
    c.push_back(column("Grupa2", [] { return field_text("GR2"); }));
    c.push_back(column("Grupa3", [] { return field_text("GR3"); }));
  }
  return Value::array(std::move(c));
}

// The browse window that the bar actions act on, the chosen layout, and the flag that makes
// TFL_ALL build the browse again.
struct EditorState {
  Window browse;
  Layout layout = Layout::kGroupsWidth;
  bool relayout = false;
};

// One shared state for the bar blocks, which hold no pointer to it. TFL_ALL saves and restores it
// around each run.
EditorState& state() {
  static EditorState s;
  return s;
}

// A bar action on the browse's row, the browse shown again afterwards.
Value on_row(std::function<void()> run, bool needs_row) {
  // When the action needs a row and there is no browse or the browse is on no record, nothing
  // runs, and the block still returns true so the menu stays open. Otherwise tfl is moved to the
  // browse's record first, so the action works on the highlighted row. Afterwards the browse is
  // repositioned on tfl's record, or on 0 at end of file.
  return native_block([run, needs_row](xb::Runtime&, std::span<Value>) {
    const Window w = state().browse;
    if (needs_row && (!w || browse_recno(w) == 0)) return Value(true);
    dbf::Table* t = tfl();
    if (t && w) {
      (void)select_tfl();
      (void)t->go_to(browse_recno(w));
    }
    xb::Runtime::PrivateScope scope(rt());
    run();
    (void)select_tfl();
    if (w && t) HF_REFRPOS(w, t->eof() ? 0 : t->recno(), false);
    return Value(true);
  });
}

// Returning false leaves the menu. With relayout set, TFL_ALL's loop then builds a new browse with
// the chosen layout's columns.
Value layout_item(const std::string& text, Layout l) {
  return H_NEWPCMD(text, native_block([l](xb::Runtime&, std::span<Value>) {
                     state().layout = l;
                     state().relayout = true;
                     leave_file_menu();
                     return Value(false);
                   }));
}

// The names are paired with kinds() by position, so kinds() must list at most seven kinds and in
// this order. The separator only beeps, and Copiere alone needs a row, since it copies it.
Value add_items() {
  xb::Array items;
  const char* names[] = {"INC./SF.", "INITIAL", "OPERATIE", "FISIER", "ARTICOL", "LISTA", "EXPORT"};
  for (size_t i = 0; i < kinds().size(); ++i) {
    const char kind = kinds()[i];
    items.push_back(H_NEWPCMD(names[i], on_row([kind] { (void)tfl_add(kind, false); }, false)));
  }
  items.push_back(H_NEWPCMD(std::string(20, '\xC4'), native_block([](xb::Runtime&, std::span<Value>) {
                              H_BEEPKEY();
                              return Value(true);
                            })));
  items.push_back(H_NEWPCMD("Copiere", on_row([] { (void)tfl_add(' ', true); }, true)));
  return Value::array(std::move(items));
}

// Esc-revenire returns false and so closes the menu. Listare sel. runs without a row.
Value bar_commands() {
  xb::Array cmds;
  cmds.push_back(H_NEWBCMD("Fereastra", Value::array({layout_item("Grupe utilizator, latime", Layout::kGroupsWidth),
                                                      layout_item("Grupe listare", Layout::kListGroups)})));
  cmds.push_back(H_NEWBCMD("Vizualiz", on_row([] { (void)tfl_view(); }, true)));
  cmds.push_back(H_NEWBCMD("Modif.", on_row([] { (void)tfl_edit(); }, true)));
  cmds.push_back(H_NEWBCMD("Operatii", Value::array({H_NEWPCMD("Copiere", on_row([] { (void)TFL_OPER('C'); }, true)),
                                                     H_NEWPCMD("Mutare", on_row([] { (void)TFL_OPER('M'); }, true)),
                                                     H_NEWPCMD("Golire", on_row([] { (void)TFL_OPER('G'); }, true))})));
  cmds.push_back(H_NEWBCMD("Adaugare", add_items()));
  cmds.push_back(H_NEWBCMD("Stergere", on_row([] { (void)tfl_delete(); }, true)));
  cmds.push_back(H_NEWBCMD("Listare sel.", on_row([] { (void)TFL_PRINT(); }, false)));
  cmds.push_back(H_NEWBCMD("Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

// The browse fills the screen from row 6 to the line above the last, with the columns of the
// current layout. It is stored both in the state and as the private X_WFILE before the bar is
// built. H_FILEMENU returns only when the menu is left.
void run_browse(const std::string& prefix) {
  const con::Screen& scr = con::console().screen();
  Window browse = H_NEWFILEWINDOW("", 6, 0, scr.max_row() - 1, scr.max_col(), {}, {}, columns(state().layout, prefix),
                                  Value::array({Value("tfl"), Value::num(2), Value::num(1), Value::num(1)}));
  state().browse = browse;
  rt().make_private("X_WFILE", browse.value());
  Window bar = H_NEWMENUBAR("", 1, 0, scr.max_col(), Value("Operatii, ferestre si liste / " + list_name()), {},
                            bar_commands());
  set_key_in(bar.exit_keys(), H_NEWKEY(27, "Esc        - Revenire", constant_block(Value(false))));
  (void)select_tfl();
  (void)H_FILEMENU(browse, bar);
}

// The record operation's letter for the access test and the log.
bool begin(const std::string& letter) {
  // X_OPER is set before the access test so the test and the log see the operation letter, and tfl
  // must be selectable for the test to run.
  rt().make_private("X_OPER", Value(letter));
  return select_tfl() && X_ACCESTEST(letter);
}

}  // namespace

// The outer state is saved and put back, so a run started while another browse is open leaves that
// browse's window and layout as they were. Each layout change ends one browse and starts the next.
bool TFL_ALL() {
  const std::string prefix = current_prefix();
  if (prefix.empty() || !tfl()) return false;
  xb::Runtime::PrivateScope scope(rt());
  const EditorState outer = state();
  state() = EditorState{};
  (void)tfl()->set_order(1);
  do {
    state().relayout = false;
    run_browse(prefix);
  } while (state().relayout);
  state() = outer;
  return true;
}

// tfl and cmps are opened with their previous state kept in save, and they are closed from it on
// every path. The counts are refreshed only in write access mode. Any op other than "V" opens the
// full editor, and the result is always true.
bool OP_TFL(const std::string& op) {
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("H_DOCUTIL", Value(std::string("tfl")));
  const nl::AreaRestore keep_area;
  Value save = Value::array();
  if (H_USEALIAS("tfl", save, "S") && H_USEALIAS("cmps", save, "S") && select_tfl() && X_ACCESTEST()) {
    if (H_SETACCESMODE() == "W") (void)TFL_REFR();
    (void)select_tfl();
    if (op == "V") (void)tfl_view();
    else (void)TFL_ALL();
  }
  H_CLOSEALIAS({}, save);
  sal::forget_hlp_definitions();
  return true;
}

// Refused at end of file, since there is no row to read into the buffer.
bool tfl_view() {
  if (!begin("V") || tfl()->eof()) return false;
  read_buffer();
  return TFL_GETS("V");
}

bool tfl_edit() {
  if (!begin("E") || tfl()->eof()) return false;
  read_buffer();
  return TFL_GETS("E") && save_edit();
}

// A copy reads the current row into the buffer and remembers its number as the source, then blanks
// NR so a new number must be typed. A new definition instead starts from a buffer built for the
// prefix and kind. The counts are refreshed after a saved add in write mode.
bool tfl_add(char kind, bool copy) {
  if (!begin("A")) return false;
  std::string from;
  if (copy) {
    if (tfl()->eof()) return false;
    read_buffer();
    from = text_of("NR");
    rt().assign(var_name("NR"), Value(std::string("  ")));
  } else {
    init_buffer(current_prefix(), kind, "  ");
  }
  if (!TFL_GETS("A") || !save_add(from)) return false;
  if (H_SETACCESMODE() == "W") (void)TFL_REFR();
  return true;
}

bool tfl_delete() {
  if (!begin("D") || tfl()->eof()) return false;
  read_buffer();
  return TFL_GETS("D") && save_delete();
}

// The code search matches a row when FIS, ORD and NR joined begin with the key, so a shorter key
// matches by prefix. Each output pointer is optional and gets an empty name or 0 when nothing is
// found.
bool VF_TFL(std::string_view key_in, std::string* name, int* nb_upd) {
  dbf::Table* t = tfl();
  if (!t) return false;
  const std::string key(key_in);
  const nl::AreaRestore keep_area;
  (void)select_tfl();
  Value same = native_block([key](xb::Runtime&, std::span<Value>) {
    dbf::Table* tb = tfl();
    const std::string k = raw_text(*tb, "FIS") + raw_text(*tb, "ORD") +
                          raw_text(*tb, "NR");
    return Value(k.compare(0, key.size(), key) == 0);
  });
  const bool found = H_VFCODE(Value(key), same, 1);
  if (name) *name = found ? xb::text::rtrim(raw_text(*t, "DENUM")) : std::string();
  if (nb_upd) *nb_upd = found ? field_number("NB_UPD") : 0;
  return found;
}

}  // namespace vd::defs
