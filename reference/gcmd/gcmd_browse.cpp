// OP_GCMD and the browse of the general commands with its menu bar.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "reference/gcmd/gcmd_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/browse/browse.h"
#include "ui/browse/helplists.h"
#include "ui/form/block.h"
#include "ui/window/menu.h"

namespace vd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

// A bar item: the operation on the browse's current row, then the browse
// shown again on the record it leaves current.
Value item(std::function<bool()> op, bool needs_row) {
  // The block ignores its arguments and fetches the browse each time it runs, so it acts on
  // whatever row is current at that moment.
  return native_block([op, needs_row](xb::Runtime&, std::span<Value>) {
    const Window w = gcmd::current_browse();
    // With needs_row set, an absent browse or record number 0 skips the operation but still
    // returns true.
    if (needs_row && (!w || browse_recno(w) == 0)) return Value(true);
    (void)op();
    // The refresh runs whatever the operation returned, so a refused or failed operation still
    // redraws. It needs both the browse and the gcmd table.
    if (w && gcmd::table()) HF_REFRPOS(w, gcmd::table()->recno(), false);
    return Value(true);
  });
}

// The cell reads its field from gcmd each time it is drawn and is padded to width; the filter and
// the optional help go to H_NEWFCOLUMN's fifth and eighth slots.
Value text_column(const char* heading, const char* field, size_t width, Value filter, Value help = {}) {
  Value value = native_block([field, width](xb::Runtime&, std::span<Value>) {
    return Value(part::pad(part::field_text("gcmd", field), width));
  });
  return H_NEWFCOLUMN(Value(heading), value, {}, {}, filter, {}, {}, help);
}

// Gives the trimmed string argument i, or "" when it is missing or not a string.
std::string arg_text(std::span<Value> a, size_t i) {
  return a.size() > i && a[i].is_string() ? part::trim(a[i].str()) : "";
}

Value starts_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // A missing or non-string pattern lets every row pass; otherwise H_FEQNE compares the cell
    // with it. The second argument is the block's script form.
    return Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
  }, "{|x, f| H_FEQNE(x, f)}");
}

Value contains_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // Both sides are trimmed, so an empty filter matches every row: find("") gives 0, not npos.
    return Value(arg_text(a, 0).find(arg_text(a, 1)) != std::string::npos);
  }, "{|x, f| ALLTRIM(f) $ x}");
}

Value columns() {
  xb::Array c;
  c.push_back(text_column(" Cod  ", "COD", 6, starts_filter()));
  c.push_back(text_column("           Denumire           ", "NUME", 30, contains_filter()));
  c.push_back(text_column("Aplicatii ", "APLIC", 10, contains_filter(), native_block([](xb::Runtime&, std::span<Value>) {
                            return Value(HLP_APL(5, {}, 19, true, false));
                          })));
  c.push_back(H_NEWFCOLUMN(Value("Desch?"), native_block([](xb::Runtime&, std::span<Value>) {
                             Value open;
                             // An unreadable DESCH field or a value that is not logical shows as
                             // "N".
                             const bool yes = dbf::WorkAreas::of(rt()).get_field("gcmd", "DESCH", open) &&
                                              open.is_logical() && open.logical();
                             return Value(yes ? "D" : "N");
                           }), Value("!"), {}, starts_filter()));
  return Value::array(std::move(c));
}

Value bar_commands() {
  xb::Array edit, add;
  // Modificare and Adaugare open submenus built as arrays of H_NEWPCMD items. Copy needs a current
  // row; create and import do not.
  edit.push_back(H_NEWPCMD("Cu editor extern", item([] { return GCMD_EDIT(2); }, true)));
  edit.push_back(H_NEWPCMD("Cu editor intern", item([] { return GCMD_EDIT(1); }, true)));
  edit.push_back(H_NEWPCMD("Import", item([] { return GCMD_EDIT(3); }, true)));
  edit.push_back(H_NEWPCMD("Deschide/Inchide", item([] { return GCMD_EDIT(4); }, true)));
  add.push_back(H_NEWPCMD("Creare", item([] { return GCMD_ADD(1); }, false)));
  add.push_back(H_NEWPCMD("Copiere", item([] { return GCMD_ADD(2); }, true)));
  add.push_back(H_NEWPCMD("Import", item([] { return GCMD_ADD(3); }, false)));
  xb::Array cmds;
  cmds.push_back(H_NEWBCMD("Vizualizare", item(GCMD_VIEW, true)));
  cmds.push_back(H_NEWBCMD("Modificare", Value::array(std::move(edit))));
  cmds.push_back(H_NEWBCMD("Adaugare", Value::array(std::move(add))));
  cmds.push_back(H_NEWBCMD("Stergere", item(GCMD_DELETE, true)));
  cmds.push_back(H_NEWBCMD("Export", item(GCMD_EXP, true)));
  // The listing does not need a current row.
  cmds.push_back(H_NEWBCMD("Listare selectiva", item(GCMD_PRINT, false)));
  // Esc's block yields false, unlike every item block, which yields true.
  cmds.push_back(H_NEWBCMD("Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

// The browse opens on the command last edited in this application.
void start_position(dbf::Table* t) {
  (void)t->go_top();
  // The browse stays on the first record when the settings can't be read or the last command
  // belongs to another application.
  if (!READ_SEDITORE() || GET_SEDITORE("CodAplicatie") != gcmd::app_code()) return;
  const std::string code = GET_SEDITORE("CodGcmd");
  if (code.empty()) return;
  // The code is padded to the six-character COD width for the seek; a failed or unfound seek goes
  // back to the first record.
  if (!t->seek(Value(part::pad(code, 6)), false).ok() || !t->found()) (void)t->go_top();
}

bool browse() {
  dbf::Table* t = gcmd::table();
  (void)t->set_order(1);
  // start_position seeks in the order set just before it.
  start_position(t);
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  // The file window runs from row 6 to two rows above the bottom, across the full width; alias
  // gcmd and three numbers go to H_NEWFILEWINDOW as given.
  Window file = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, Value("FILE"), columns(),
                                Value::array({Value("gcmd"), Value::num(2), Value::num(1), Value::num(1)}));
  // The browse is published as X_WFILE, the variable gcmd::current_browse reads for the bar items.
  rt().make_private("X_WFILE", file.value());
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value("Comenzi si utilitare"), Value("MENU"), bar_commands());
  (void)H_FILEMENU(file, bar);
  return true;
}

// After an add the caller's table, when it was open already, comes back
// on the new record.
void point_at_new(Value& save, uint32_t recno) {
  // save is H_USEALIAS's list of opened aliases. Each entry naming gcmd with at least four
  // elements gets its fourth set to recno, for H_CLOSEALIAS to use.
  if (!save.is_array()) return;
  for (Value& e : save.arr()) {
    Value& entry = e.deref();
    if (entry.is_array() && entry.arr().size() >= 4 && entry.arr()[0].deref().is_string() &&
        entry.arr()[0].deref().str() == "gcmd")
      entry.arr()[3] = Value::num(recno);
  }
}

}  // namespace

bool OP_GCMD(const std::string& op) {
  // Privates made below, X_OPER and X_WFILE among them, belong to this call's scope.
  xb::Runtime::PrivateScope scope(rt());
  dbf::WorkAreas& wa = dbf::WorkAreas::of(rt());
  // The caller's work area is restored at the end on every path.
  const int area = wa.current();
  Value save = Value::array();
  // Both gcmd and apl must be catalogued and opened together. Otherwise nothing runs, but closing
  // and restoring still happen and the result is still true.
  if (part::catalogued("gcmd") && part::catalogued("apl") && H_USEALIAS({"gcmd", "apl"}, save, "S")) {
    (void)wa.select(wa.area_of("gcmd"));
    rt().make_private("X_OPER", Value(op));
    // Any code other than V, E, D or A, "" included, opens the browse.
    if (X_ACCESTEST(op)) {
      if (op == "V") GCMD_VIEW();
      else if (op == "E") GCMD_EDIT(1);
      else if (op == "D") GCMD_DELETE();
      else if (op == "A") {
        // Only a successful add points the saved gcmd entry at the new record.
        if (GCMD_ADD(1)) point_at_new(save, gcmd::table()->recno());
      } else browse();
    }
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

}  // namespace vd
