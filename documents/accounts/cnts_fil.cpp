// Stock account functions: the configuration on the reference-table
// component, the entry OP_CNTS and the browse with its two column layouts
// (financial and management accounting).
#include "documents/accounts/account.h"
#include "documents/accounts/account_internal.h"
#include "documents/accounts/cnts.h"
#include "platform/console/console.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/window/menu.h"

namespace vd {

// Builds the cnts configuration once and keeps it with the component, so OP_CNTS, the bar blocks
// and the form all reach the same kept table through cnts_ref. The browse runs H_FILEMENU in a
// loop. Bar items act on the row of the window held in X_WFILE. The layout item writes CNTS_LAYOUT
// and leaves the menu, so the loop rebuilds browse and bar with the other column set. One field
// table serves both layouts: entries 0 to 3 are financial accounting and 4 to 7 are management
// accounting.
const char* const kStockAccountFields[kStockAccountCount] = {"CONT", "CONTD", "CONTV", "CONTC",
                                                             "GESI", "GESID", "GESE",  "GESED"};

namespace {

using ref::Column;
using ref::Filter;
using ref::RefTable;
using namespace ref::detail;

// Fills a component column with the filter and order given; only the warehouse column passes order
// 1.
Column column(std::string heading, std::string field, Filter filter = Filter::kCode, int order = 0) {
  Column c;
  c.heading = std::move(heading);
  c.field = std::move(field);
  c.filter = filter;
  c.order = order;
  return c;
}

// The browse's columns of a layout: key, type, then the layout's four
// accounts.
std::vector<Column> layout_columns(int layout) {
  std::vector<Column> c = {column("Gest", "GEST", Filter::kCode, 1), column("Grupa ", "GRUPA"),
                           column("Tip art.", "TIP")};
  // Layout 1 takes fields 0 to 3 and any other layout takes fields 4 to 7. For example, layout 2
  // at i = 1 puts the heading "Cont decontare" over GESID.
  const bool financial = layout == 1;
  const char* headings[4] = {"Cont intrare", financial ? "Cont diferente" : "Cont decontare", "Cont iesire",
                             "Cont descarcare"};
  for (size_t i = 0; i < 4; ++i) c.push_back(column(headings[i], kStockAccountFields[financial ? i : 4 + i]));
  return c;
}

// Menu labels of the layout item; layout_name relies on each starting with a three-character
// prefix, so "2. Contab.de gestiune" gives "Contab.de gestiune".
const char* const kLayoutItems[2] = {"1. Contab.financiara ", "2. Contab.de gestiune"};

// The layout's name in the title: the item without its number.
std::string layout_name(int layout) { return acct::trim(std::string(kLayoutItems[layout - 1]).substr(3)); }

// The VPLAXVER link check runs once the tables are open: a chart missing
// from the catalogue ends the program there.
bool link_check(const RefTable&, const std::string&, const std::string&) { return !VPLAXVER(); }

// Reads the private X_WFILE that cnts_all sets for each run; an unset variable gives an empty
// window, which record_item treats as no browse.
Window current_browse() {
  const xb::Value* v = xb::Runtime::current().var("X_WFILE");
  return Window::from(v ? v->deref() : xb::Value());
}

// A bar item's record operation on the browse's current row.
xb::Value record_item(const std::string& op, const std::string& sub, bool needs_row) {
  return native_block([op, sub, needs_row](xb::Runtime&, std::span<xb::Value>) {
    const RefTable& t = cnts_ref();
    Window w = current_browse();
    // View, edit, delete and copy need a row; with no browse or record number 0 the item does
    // nothing and returns true.
    if (needs_row && (!w || browse_recno(w) == 0)) return xb::Value(true);
    // The last-added marker is cleared first, so a nonzero value afterwards comes from this
    // operation; the browse is named as caller only while the operation runs.
    set_last_added(t, 0);
    set_calling_browse(&t, w);
    (void)select_alias(t.alias);
    if (op == "V") ref::ref_view(t, sub);
    else if (op == "E") ref::ref_edit(t, sub);
    else if (op == "A") ref::ref_add(t, sub);
    else ref::ref_delete(t, sub);
    set_calling_browse(&t, {});
    if (!w) return xb::Value(true);
    (void)select_alias(t.alias);
    // After an add the browse moves to the new record; otherwise only its current row is redrawn.
    if (uint32_t added = last_added(t)) HF_REFRPOS(w, added, false);
    else HF_REFRCURRENT(w, false);
    return xb::Value(true);
  });
}

// "Fereastra ": another layout ends this run of the browse, which opens
// again in that layout.
xb::Value layout_item(int layout) {
  return native_block([layout](xb::Runtime& r, std::span<xb::Value>) {
    const xb::Value* now = r.var("CNTS_LAYOUT");
    // Choosing the layout already shown returns true and changes nothing; any other layout is
    // stored, the menu is left and false returned, and cnts_all then sees the new value.
    if (now && now->deref().is_number() && static_cast<int>(now->deref().n()) == layout) return xb::Value(true);
    r.assign("CNTS_LAYOUT", xb::Value::num(layout));
    leave_file_menu();
    return xb::Value(false);
  });
}

// The bar is built again for each run of the browse; "Copiere" passes sub "o", which
// cnts_after_init uses to copy the current row, so it needs a row like view, edit and delete.
xb::Value bar_commands() {
  xb::Array cmds;
  cmds.push_back(H_NEWBCMD("Fereastra ", xb::Value::array({H_NEWPCMD(kLayoutItems[0], layout_item(1)),
                                                           H_NEWPCMD(kLayoutItems[1], layout_item(2))})));
  cmds.push_back(H_NEWBCMD("Vizualizare", record_item("V", "", true)));
  cmds.push_back(H_NEWBCMD("Modificare", record_item("E", "", true)));
  cmds.push_back(H_NEWBCMD("Adaugare", xb::Value::array({H_NEWPCMD("Creare", record_item("A", "", false)),
                                                         H_NEWPCMD("Copiere", record_item("A", "o", true))})));
  cmds.push_back(H_NEWBCMD("Stergere", record_item("D", "", true)));
  cmds.push_back(H_NEWBCMD("Listare sel.", native_block([](xb::Runtime&, std::span<xb::Value>) {
                             cnts_print(cnts_ref(), 1);
                             return xb::Value(true);
                           })));
  // Revenire leaves CNTS_LAYOUT unchanged, so the loop in cnts_all finds the layout shown and
  // ends.
  cmds.push_back(H_NEWBCMD("Revenire", constant_block(xb::Value(false))));
  return xb::Value::array(std::move(cmds));
}

}  // namespace

// Both sides are trimmed, so a blank row group prefixes every goods group; row group "12" applies
// to "1234" but not to "13".
bool cnts_group_applies(const std::string& row_group, const std::string& goods_group) {
  return acct::starts_with(acct::trim(goods_group), acct::trim(row_group));
}

// The browse runs again in the other layout when "Fereastra " asks.
bool cnts_all(const RefTable& t, const std::string&) {
  // Fails when the table is not open or cannot be selected; browsing always uses order 1.
  dbf::Table* tb = table_of(t.alias);
  if (!tb || !select_alias(t.alias)) return false;
  (void)tb->set_order(1);
  xb::Runtime& rt = xb::Runtime::current();
  // CNTS_LAYOUT and X_WFILE are private to this scope and end with the browse; the layout starts
  // at 1 to match the first pass.
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("CNTS_LAYOUT", xb::Value::num(1));
  for (int layout = 1;;) {
    const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
    // Each pass builds a new browse from row 6 down to the second-last screen row, with the
    // layout's columns on the same alias.
    Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, ref::browse_columns(t, layout_columns(layout)),
                                    xb::Value::array({xb::Value(t.alias), xb::Value::num(1), xb::Value::num(1),
                                                      xb::Value::num(1)}));
    rt.make_private("X_WFILE", browse.value());
    Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, xb::Value(t.title + " [" + layout_name(layout) + "]"), {},
                              bar_commands());
    call_named("H_FILEMENU", {browse.value(), bar.value(), xb::Value()});
    const xb::Value* next = rt.var("CNTS_LAYOUT");
    // A missing or non-numeric CNTS_LAYOUT counts as the current layout, which ends the loop.
    const int wanted = next && next->deref().is_number() ? static_cast<int>(next->deref().n()) : layout;
    if (wanted == layout) break;
    layout = wanted;
  }
  return true;
}

RefTable cnts_table() {
  RefTable t;
  t.code = "CNTS";
  t.alias = "cnts";
  t.key_field = "GEST";
  t.name_field = "";
  t.title = "Functii de conturi";
  t.entity = "FUNCTIE DE CONTURI";
  t.entity_word = "Functie de conturi";
  t.exists_text = "Cont de stoc EXISTENT !";
  t.empty_key_text = "Gestiune vida !";
  t.used_word = "existenta";
  t.also_open = {"gest"};
  t.also_open_catalogued = {"cont", "grm", "dict"};
  t.form_rows = 21;
  t.form_cols = 76;
  t.columns = layout_columns(1);
  t.related = {{"GEST", "gest", ""}, {"GRUPA", "grm", ""}};
  t.view_key_word = "functie de conturi";
  // The key is the warehouse padded to 4 characters followed by the group padded to 6, so "A1" and
  // "12" give "A1  12    ". The form's group check looks this value up to refuse a pair that
  // already exists.
  t.buffer_key = [](const RefTable& self) {
    return xb::Value(acct::pad(buffer_text(self, "GEST"), 4) + acct::pad(buffer_text(self, "GRUPA"), 6));
  };
  t.dispatch = link_check;
  t.browse = cnts_all;
  t.print = cnts_print;
  t.gets = cnts_gets;
  t.after_init = cnts_after_init;
  return t;
}

// On first use the fresh configuration is kept and then found again; every later call, including
// each bar block, returns that one kept instance.
const RefTable& cnts_ref() {
  if (const RefTable* t = ref::find_reference_table("CNTS")) return *t;
  ref::keep_reference_table(cnts_table());
  return *ref::find_reference_table("CNTS");
}

bool OP_CNTS(const std::string& op, const std::string& sub) { return ref::ref_op(cnts_ref(), op, sub); }

}  // namespace vd
