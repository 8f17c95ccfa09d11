// The field editor: OP_CMPS opens the description tables and runs the
// browse of the current kind's fields under its menu bar (CMPS_ALL).
#include "userfiles/fields/fields_editor.h"

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/fields/fields_form.h"
#include "userfiles/fields/fields_internal.h"
#include "userfiles/fields/fields_print.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"
#include "platform/xbase/optional_args.h"

namespace vd::cmps {

namespace {

using xb::Value;

// The editor's browse and the window chosen from "Fereastra".
struct EditorState {
  // The file window of the running layout; action() repositions it after each menu command, and
  // has_record() reads its current record.
  Window browse;
  // The layout now shown: 1 through 4, in the order of the "Fereastra" items.
  int layout = 1;
  // Set by a "Fereastra" item; it stays 0 when the bar is left by Esc, so run_layout returns 0 and
  // the loop in CMPS_ALL ends.
  int chosen = 0;
};

// One function-local static is shared by all of this file's code. CMPS_ALL copies it before its
// loop and copies it back afterwards, so a nested run of the editor leaves the outer browse and
// layout as they were.
EditorState& state() {
  static EditorState s;
  return s;
}

// An entry of the menus for one export: the code passed to the form and print calls, and the list
// name shown as the item's text.
struct Export {
  std::string code;  // "E1"
  std::string name;  // the export file's list name
};

// The kind's per-field exports whose export file is in the program's list.
std::vector<Export> exports() {
  std::vector<Export> out;
  // Without tfl the list is empty, so the menus show only their fixed entries and no separator.
  if (!open_table("tfl")) return out;
  for (const sal::Definition& d : sal::definitions(kind_prefix(), '7')) {
    // Only definitions whose list kind is "C" and whose number has at least two characters are
    // used. The file code is "E" plus the number's second character, so a number whose second
    // character is 3 gives "E3".
    if (d.list_kind != "C" || d.number.size() < 2) continue;
    const std::string file = "E" + d.number.substr(1, 1);
    // A position of 0 or less means the file is not in the program's list. Such a file is skipped,
    // and so is one whose kind has an empty prefix.
    const int position = sal::SAL_FINDEX(file);
    const std::optional<sal::Kind> k = position > 0 ? sal::kind_at(position) : std::nullopt;
    if (k && !k->prefix.empty()) out.push_back({file, k->list_name});
  }
  return out;
}

// The bar's commands by their long names, and the lines between them,
// inside its frame; a screen narrower than that takes the short names.
bool narrow() {
  // Computed once: 1, plus each long name's length plus one. That is 80 characters of names, plus
  // 8, plus 1, giving 89. A screen of fewer than 89 columns gets the short names.
  static const int full = [] {
    int width = 1;
    for (const char* name : {"Fereastra", "Vizualizare", "Modificare", "Adaugare", "Stergere", "Desch/inch",
                             "Listare sel.", "Esc-revenire"})
      width += static_cast<int>(std::string_view(name).size()) + 1;
    return width;
  }();
  return con::console().screen().cols() < full;
}
// A record number of 0 is taken as an empty browse.
bool has_record() { return state().browse && browse_recno(state().browse) != 0; }


// An action of the menus; on_record: nothing on an empty browse.  The
// browse follows the cmps row the action left current.
Value action(std::function<void()> fn, bool on_record = true) {
  // Wraps fn as a menu block. After fn runs, cmps is selected again and the browse follows its
  // current row.
  return native_block([fn, on_record](xb::Runtime&, std::span<Value>) {
    // On an empty browse a command that needs a record does nothing and still returns true.
    if (on_record && !has_record()) return Value(true);
    xb::Runtime::PrivateScope scope(nl::rt());
    fn();
    select_cmps();
    dbf::Table* t = open_table("cmps");
    if (state().browse && t) {
      // When the row is at eof or deleted, for example after a removal, the browse only refreshes
      // around its own current position instead of seeking a record number.
      if (!t->eof() && !t->deleted()) HF_REFRPOS(state().browse, t->recno(), false);
      else HF_REFRCURRENT(state().browse, false);
    }
    return Value(true);
  });
}

// A 30-character line of one repeated byte, whose block only returns true.
Value separator() { return H_NEWPCMD(std::string(30, '\xC4'), constant_block(Value(true))); }

// The fixed entries come first. When there are exports, a separator follows, then one entry per
// export built by per_export.
Value items(std::vector<std::pair<std::string, Value>> entries, const std::vector<Export>& ex,
            std::function<Value(const Export&)> per_export) {
  xb::Array out;
  for (auto& [text, a] : entries) out.push_back(H_NEWPCMD(text, a));
  if (!ex.empty()) out.push_back(separator());
  for (const Export& e : ex) out.push_back(H_NEWPCMD(e.name, per_export(e)));
  return Value::array(std::move(out));
}

// The current layout's item is marked with a square. Choosing an item records it and leaves the
// file menu; the block returns false, run_layout returns the choice, and CMPS_ALL rebuilds the
// browse with that layout.
Value layout_items() {
  const char* names[] = {"Denumire", "Denumire+f.fisier", "Denumire+f.articol ", "Denumire+liste"};
  xb::Array out;
  for (int i = 1; i <= 4; ++i) {
    const std::string mark = i == state().layout ? std::string{static_cast<char>(con::cp852::kSquare), ' '} : "  ";
    out.push_back(H_NEWPCMD(mark + names[i - 1],
                            native_block([i](xb::Runtime&, std::span<Value>) {
                              state().chosen = i;
                              leave_file_menu();
                              return Value(false);
                            })));
  }
  return Value::array(std::move(out));
}

Value bar_commands() {
  // Exports are read once per bar and shared by the Vizualizare, Modificare and Listare submenus.
  // "Adaugare" gets none.
  const std::vector<Export> ex = exports();
  xb::Array cmds;
  cmds.push_back(H_NEWBCMD("Fereastra", layout_items()));
  cmds.push_back(H_NEWBCMD(narrow() ? "Vizualiz." : "Vizualizare",
                           items({{"Cimp", action([] { (void)CMPS_VIEW(false, ""); })}}, ex, [](const Export& e) {
                             return action([e] { (void)CMPS_VIEW(false, e.code); });
                           })));
  cmds.push_back(H_NEWBCMD(narrow() ? "Modific." : "Modificare",
                           items({{"Cimp", action([] { (void)CMPS_EDIT(false, ""); })},
                                  {"Atasare cimp la ferestre/liste", action([] { (void)CMPS_EDIT(true, ""); })},
                                  {"Cod cimp", action([] { (void)CMPS_CHNGFLDN(); })}},
                                 ex, [](const Export& e) { return action([e] { (void)CMPS_EDIT(false, e.code); }); })));
  // "Creare" runs on an empty browse (on_record false). "Copiere" needs a current row to copy.
  cmds.push_back(H_NEWBCMD("Adaugare", items({{"Creare ", action([] { (void)CMPS_ADD(false); }, false)},
                                              {"Copiere", action([] { (void)CMPS_ADD(true); })}},
                                             {}, {})));
  cmds.push_back(H_NEWBCMD("Stergere", action([] { (void)CMPS_REMOVE(); })));
  cmds.push_back(H_NEWBCMD("Desch/inch", action([] { (void)CMPS_DESCH(); })));
  // The prints run without a current record.
  cmds.push_back(H_NEWBCMD("Listare sel.",
                           items({{"Descriere completa", action([] { (void)print_full_description(); }, false)},
                                  {"Formule de calcul", action([] { (void)print_formulas(); }, false)}},
                                 ex, [](const Export& e) {
                                   return action([e] { (void)print_export(e.code, e.name); }, false);
                                 })));
  // Returns false to leave the bar. chosen stays 0, which ends CMPS_ALL's loop.
  cmds.push_back(H_NEWBCMD(narrow() ? "Esc" : "Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

// A flag column's filter: a number n finds the fields flagged at n.
Value flag_filter() {
  // a[0] is the row's flags, a[1] the text typed as the filter. An empty or blank filter accepts
  // every row.
  return native_block([](xb::Runtime&, std::span<Value> a) {
    if (a.size() < 2 || !a[1].is_string() || nl::trim(a[1].str()).empty()) return Value(true);
    const int n = std::atoi(nl::trim(a[1].str()).c_str());
    const std::string flags = a[0].is_string() ? a[0].str() : "";
    // With flags "X X", a filter of "3" accepts the row (flags[2] is 'X') and "2" refuses it (a
    // blank). 0, non-numeric text or a position beyond the flags' length refuses every row.
    return Value(n >= 1 && static_cast<size_t>(n) <= flags.size() && flags[static_cast<size_t>(n - 1)] != ' ');
  });
}

Value text_filter(bool (*fn)(const Value&, const std::string&)) {
  // Both sides are upper-cased before fn compares them, so filtering ignores case. A non-string
  // column value is passed unchanged.
  return native_block([fn](xb::Runtime&, std::span<Value> a) {
    if (a.size() < 2 || !a[1].is_string()) return Value(true);
    return Value(fn(a[0].is_string() ? Value(nl::upper(a[0].str())) : a[0], nl::upper(a[1].str())));
  });
}

// A column of the width given: its heading cut or padded to it.
Value column(std::string heading, const std::string& expr, size_t width, Value filter = {},
             const std::string& options = "", const std::string& ftext = "", int order = 0) {
  // " F.fisier " (10 characters) at width 7 becomes " F.fisi"; "Ds" at width 2 is unchanged.
  heading.resize(width, ' ');
  // Empty options or filter text, and an order of 0, are passed as nil.
  return H_NEWFCOLUMN(Value(heading), sal::BLDCB(expr), Value(), options.empty() ? Value() : Value(options), filter,
                      ftext.empty() ? Value() : Value(ftext), order > 0 ? Value::num(order) : Value());
}

// The widths of the three flag columns for a layout: all of them narrowed
// one character at a time, in turn, until the row fits the screen.
std::array<int, 3> flag_widths(int layout) {
  // Only layout 1 shows all three flag columns; the others keep the full widths.
  std::array<int, 3> w = {20, 20, 15};
  if (layout != 1) return w;
  // fixed is 52. On an 80-column screen 52 + 55 exceeds 80 by 27. The round robin takes 9
  // characters from each column, giving 11, 11 and 6, and 52 + 28 = 80 stops the loop.
  const int room = con::console().screen().max_col() + 1;
  const int fixed = 6 + 6 + 30 + 2 + 8;  // Fisier, Cimp, Denumire, Ds, the borders and separators
  // i advances every pass, even when that column is already at 1. The break stops the loop when
  // all three are at 1 and the row still does not fit.
  for (int i = 0; fixed + w[0] + w[1] + w[2] > room; i = (i + 1) % 3)
    if (w[static_cast<size_t>(i)] > 1) --w[static_cast<size_t>(i)];
    else if (w[0] + w[1] + w[2] <= 3) break;
  return w;
}

Value columns(int layout) {
  const std::string prefix = kind_prefix();
  const std::array<int, 3> w = flag_widths(layout);
  auto flags = [](const char* field, int width) {
    // For example flags("FF", 11) gives "LEFT(FF,11)", so the column shows the first 11 flags.
    return "LEFT(" + std::string(field) + "," + std::to_string(width) + ")";
  };
  // The Fisier column shows the first two characters of the code, padded to 6. Its filter text is
  // the kind's prefix. The Cimp column carries order 1.
  xb::Array c{column("Fisier", "PADR(LEFT(COMP,2),6)", 6, text_filter(H_FEQNE), "L", prefix),
              column(" Cimp ", "COMP", 6, text_filter(H_FEQNE), "", "", 1),
              column("Denumire", "DENUM", 30, text_filter(H_FNAME))};
  // Layout 2 adds only the file-window flags, 3 only the record-window flags, 4 only the list
  // flags, matching the items of "Fereastra".
  if (layout == 1 || layout == 2) c.push_back(column(" F.fisier ", flags("FF", w[0]), static_cast<size_t>(w[0]), flag_filter()));
  if (layout == 1 || layout == 3) c.push_back(column("F.articol ", flags("FG", w[1]), static_cast<size_t>(w[1]), flag_filter()));
  if (layout == 1 || layout == 4) c.push_back(column("     Liste     ", flags("LL", w[2]), static_cast<size_t>(w[2]), flag_filter()));
  c.push_back(column("Ds", "IIF(DESCH,'D ','N ')", 2));
  return Value::array(std::move(c));
}

int run_layout(int layout) {
  EditorState& s = state();
  s.layout = layout;
  // Reset first, so leaving by Esc returns 0.
  s.chosen = 0;
  const con::Screen& scr = con::console().screen();
  select_cmps();
  // The browse fills from row 6 to one row above the bottom, across the whole width; the bar sits
  // at row 1.
  Window browse = H_NEWFILEWINDOW("", 6, 0, scr.max_row() - 1, scr.max_col(), {}, {}, columns(layout),
                                  Value::array({Value("cmps"), Value::num(2), Value::num(1), Value::num(1)}));
  s.browse = browse;
  Window bar = H_NEWMENUBAR("", 1, 0, scr.max_col(), Value("Cimpuri / " + list_name()), {}, bar_commands());
  set_key_in(bar.exit_keys(), H_NEWKEY(27, "Esc        - Revenire", constant_block(Value(false))));
  // cmps is selected again after the bar is built, because building it reads tfl through
  // exports().
  select_cmps();
  (void)H_FILEMENU(browse, bar);
  return s.chosen;
}

}  // namespace

bool CMPS_ALL() {
  // Needs a current kind prefix and an open cmps. The buffer is made once for all layouts.
  if (kind_prefix().empty() || !open_table("cmps")) return false;
  xb::Runtime::PrivateScope scope(nl::rt());
  make_buffer();
  const EditorState outer = state();
  // Each pass shows one layout and returns the next one chosen; 0 ends the loop.
  for (int layout = 1; layout > 0;) layout = run_layout(layout);
  state() = outer;
  return true;
}

// Opens cmps, cmpf and tfl, recording them in save. It runs the editor only after the access test
// passes.
bool OP_CMPS() {
  const std::optional<sal::Kind> k = sal::current_kind();
  if (!k || k->prefix.empty()) return false;
  const nl::AreaRestore area;
  const Value save = Value::array();
  bool ok = H_USEALIAS({"cmps", "cmpf", "tfl"}, save);
  // The lookups of the form read them; a program without them has none.
  for (const char* alias : {"dict", "cf"})
    if (ok && catalog_entry(alias) > 0) ok = H_USEALIAS(alias, save, "SR");
  if (ok) {
    sal::X_SETFIS(k->position);
    select_cmps();
    ok = X_ACCESTEST("");
  }
  if (ok) ok = CMPS_ALL();
  // The aliases recorded in save are closed on every path, including failure. The kind's position
  // is then set again, and AreaRestore puts back the caller's area when the function returns.
  H_CLOSEALIAS({}, save);
  sal::X_SETFIS(k->position);
  return ok;
}

// The steps run in order: a current row, may_change("E"), no refusal message from rename_refusal,
// a new code entered, then the answer "D". Any other answer, including the default "N", leaves the
// field unchanged.
bool CMPS_CHNGFLDN() {
  dbf::Table* t = open_table("cmps");
  if (!t || t->eof() || !may_change("E")) return false;
  const std::string why = rename_refusal(*t);
  if (!why.empty()) {
    H_MESERR(why, 0);
    return false;
  }
  const std::optional<std::string> code = ask_new_code(*t);
  std::string answer = "N";
  if (!code || !H_MESQRY("Modificati ? [D/N] : ", "DN", answer) || answer != "D") return false;
  return rename_field(*code);
}

}  // namespace vd::cmps

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A missing or non-number argument gives def. For HLP_CMPS the defaults are 5, 1 and 20.
int int_arg(Args& a, size_t i, int def) { return a[i].is_number() ? xb::to_int(a[i].n()) : def; }

Value s_op_cmps(Args&) { return Value(cmps::OP_CMPS()); }
Value s_cmps_all(Args&) { return Value(cmps::CMPS_ALL()); }
Value s_view(Args& a) {
  cmps::ensure_buffer();
  return Value(cmps::CMPS_VIEW(opt_flag(a, 1), opt_text(a, 2)));
}
Value s_edit(Args& a) {
  cmps::ensure_buffer();
  return Value(cmps::CMPS_EDIT(opt_flag(a, 1), opt_text(a, 2)));
}
Value s_add(Args& a) {
  cmps::ensure_buffer();
  // Copies only when the argument, trimmed and lower-cased, is "o"; " O " copies, while an empty
  // argument creates.
  return Value(cmps::CMPS_ADD(nl::lower(nl::trim(opt_text(a, 1))) == "o"));
}
Value s_delete(Args&) {
  cmps::ensure_buffer();
  return Value(cmps::CMPS_REMOVE());
}
// CMPS_GETS(cOper, lAttach, cExport): the form over the buffer (not run).
Value s_gets(Args& a) {
  cmps::ensure_buffer();
  const std::string op = nl::upper(nl::trim(opt_text(a, 1)));
  const std::string exp = opt_text(a, 3);
  // An empty operation becomes "V", and an empty export becomes two blanks, which FormMode reads
  // as no export.
  return cmps::CMPS_GETS({op.empty() ? "V" : op, opt_flag(a, 2), exp.empty() ? "  " : exp}).value();
}
Value s_hlp_cmps(Args& a) {
  return Value(cmps::HLP_CMPS(int_arg(a, 1, 5), int_arg(a, 2, 1), int_arg(a, 3, 20), a[4], opt_text(a, 5)));
}

// The names under which these wrappers are registered by register_field_editor_functions.
const xb::FunctionEntry kEditorFunctions[] = {
    {"OP_CMPS", s_op_cmps},   {"CMPS_ALL", s_cmps_all},   {"CMPS_VIEW", s_view},    {"CMPS_EDIT", s_edit},
    {"CMPS_ADD", s_add},      {"CMPS_DELETE", s_delete},  {"CMPS_GETS", s_gets},    {"HLP_CMPS", s_hlp_cmps},
};

}  // namespace

XB_REGISTRATION void register_field_editor_functions(xb::Registry& r) { r.add(kEditorFunctions); }

}  // namespace vd
