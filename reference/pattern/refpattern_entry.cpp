// OP_<X>, the entry of a reference table; <X>_ALL, its browse with the
// menu bar; <X>_PRINT, its selective listing.
#include <algorithm>
#include <memory>

#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "output/print/print.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/ref_layouts.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_order_toggle.h"
#include "ui/form/form_supl.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::ref {

using namespace detail;

namespace {

// Each open gets the same save list, which ref_op later hands to H_CLOSEALIAS. The table's own
// alias opens first, then every also_open alias, then the catalogued ones. The first failure
// returns false and leaves whatever was already opened recorded in save.
bool open_tables(const RefTable& t, const xb::Value& save) {
  if (!H_USEALIAS(t.alias, save, "S")) return false;
  for (const std::string& a : t.also_open)
    if (!H_USEALIAS(a, save, "S")) return false;
  if (!nl::use_catalogued(t.also_open_catalogued, save, "S")) return false;
  return true;
}

// A table that was open already is left on the record just added.
void keep_added(const RefTable& t, const xb::Value& save, uint32_t recno) {
  // Only save entries that are arrays of at least four elements are looked at. Element 0 is
  // compared with the table's alias without regard to case, and element 3 of every match is
  // overwritten with recno.
  for (xb::Value& e : save.arr()) {
    const xb::Value& item = e.deref();
    if (!item.is_array() || item.arr().size() < 4) continue;
    const xb::Value& alias = item.arr()[0].deref();
    if (alias.is_string() && upper(alias.str()) == upper(t.alias)) item.arr()[3] = xb::Value::num(recno);
  }
}

// A table's own dispatch hook runs first and ends the call when it returns true. Otherwise only a
// one-letter op listed in t.operations runs V, A, E or D. Anything else falls to the browse with
// op. For example, with operations "VAE", op "D" opens ref_all rather than ref_delete.
void dispatch(const RefTable& t, const std::string& op, const std::string& sub) {
  if (t.dispatch && t.dispatch(t, op, sub)) return;
  const bool own = op.size() == 1 && t.operations.find(op[0]) != std::string::npos;
  if (own && op == "V") ref_view(t, sub);
  else if (own && op == "A") ref_add(t, sub);
  else if (own && op == "E") ref_edit(t, sub);
  else if (own && op == "D") ref_delete(t, sub);
  else ref_all(t, op);
}

// --- Browse -----------------------------------------------------------------------

xb::Value text_cut(xb::Value v, size_t width) {
  // Pads or cuts strings to the width; other types pass through unchanged.
  if (v.is_string()) v = xb::Value(padr(v.str(), width));
  return v;
}

// Alias, field, computed value and width are copied into the block so it does not refer to t. Each
// evaluation looks the table up again by alias and reads its current record, or calls the computed
// value. The result is cut to the heading's length: heading "Cod" gives 3 characters.
xb::Value value_block(const RefTable& t, const Column& c) {
  std::string alias = t.alias, field = c.field;
  auto computed = c.value;
  size_t width = c.heading.size();
  return native_block([alias, field, computed, width](xb::Runtime&, std::span<xb::Value>) {
    return text_cut(computed ? computed() : field_of(table_of(alias), field), width);
  }, "{|| " + field + "}");
}

// Each block takes the row's value and the filter text. A missing or non-string filter text
// accepts every row.
xb::Value filter_block(Filter f) {
  switch (f) {
    case Filter::kCode:
      return native_block([](xb::Runtime&, std::span<xb::Value> a) {
        return xb::Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
      }, "{|x, f| H_FEQNE(x, f)}");
    case Filter::kName:
      return native_block([](xb::Runtime&, std::span<xb::Value> a) {
        // A non-string value is matched as an empty string; strings are upper-cased before
        // H_FNAME.
        xb::Value v = a.empty() || !a[0].is_string() ? xb::Value(std::string()) : xb::Value(upper(a[0].str()));
        return xb::Value(a.size() < 2 || !a[1].is_string() || H_FNAME(v, a[1].str()));
      }, "{|x, f| H_FNAME(UPPER(x), f)}");
    case Filter::kNumber:
      return native_block([](xb::Runtime&, std::span<xb::Value> a) {
        return xb::Value(a.size() < 2 || !a[1].is_string() || H_FNUM(a[0], a[1].str()));
      }, "{|x, f| H_FNUM(x, f)}");
    case Filter::kNone:
      break;
  }
  // kNone yields NIL, a column without a filter.
  return xb::Value();
}

// The standard help of the column's filter.
xb::Value help_block(const Column& c) {
  // A column's own help block wins over the standard one.
  if (c.filter_help.is_block()) return c.filter_help;
  switch (c.filter) {
    case Filter::kCode: return filter_help_block(H_HCODE, "H_HCODE");
    case Filter::kName: return filter_help_block(H_HNAME, "H_HNAME");
    case Filter::kNumber: return filter_help_block(H_HNUM, "H_HNUM");
    case Filter::kNone: break;
  }
  return xb::Value();
}

}  // namespace

// Builds one FColumn per Column, in the given order. Empty picture, options and filter text, and
// an order of 0 or less, are passed as NIL.
xb::Value browse_columns(const RefTable& t, const std::vector<Column>& columns) {
  xb::Array out;
  for (const Column& c : columns)
    out.push_back(H_NEWFCOLUMN(xb::Value(c.heading), value_block(t, c),
                               c.picture.empty() ? xb::Value() : xb::Value(c.picture),
                               c.options.empty() ? xb::Value() : xb::Value(c.options), filter_block(c.filter),
                               c.filter_text.empty() ? xb::Value() : xb::Value(c.filter_text),
                               c.order > 0 ? xb::Value::num(c.order) : xb::Value(), help_block(c)));
  return xb::Value::array(std::move(out));
}

// The flag is shared so the browse and its Ins toggle see the same mode. It is true when no
// parameter section is set; otherwise it comes from that section's ORDINE_DENUM yes/no parameter.
std::shared_ptr<bool> name_order_start(const RefTable& t) {
  return std::make_shared<bool>(t.name_order_section.empty() ||
                                XPARAM_GDANU(t.name_order_section, "ORDINE_DENUM", "DA"));
}

namespace {

// In order mode the column filters like a code and searches in order 2; otherwise it filters by
// name with no order. The help is cleared so help_block supplies the standard help of the new
// filter.
Column name_column(Column c, bool by_order) {
  c.filter = by_order ? Filter::kCode : Filter::kName;
  c.order = by_order ? 2 : 0;
  c.filter_help = xb::Value();
  return c;
}

}  // namespace

// Tables without a name field get their columns back unchanged; otherwise every column on that
// field is rebuilt for the mode.
std::vector<Column> in_name_order(const RefTable& t, std::vector<Column> columns, bool by_order) {
  if (t.name_order_field.empty()) return columns;
  for (Column& c : columns)
    if (c.field == t.name_order_field) c = name_column(c, by_order);
  return columns;
}

// Does nothing unless the name field is among these columns. The Ins toggle rebuilds just that
// column through browse_columns in the new mode. It holds t by raw pointer, so the table must
// outlive the window.
void name_order_key(const RefTable& t, const Window& w, const std::vector<Column>& columns,
                    std::shared_ptr<bool> by_order) {
  if (t.name_order_field.empty()) return;
  auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.field == t.name_order_field; });
  if (it == columns.end()) return;
  const RefTable* tp = &t;
  const Column name = *it;
  kind::set_func_key_action(w, con::K_INS, "Ins        - Ordonare DA/NU pt.filtru vid",
                            column_order_toggle(by_order, [tp, name](bool b) {
                              return browse_columns(*tp, {name_column(name, b)}).arr()[0];
                            }, "{|| " + t.code + "_INS()}"));
}

// A bar item's action on the browse's current record.
xb::Value record_item(const RefTable& t, bool (*run)(const RefTable&, const std::string&), bool needs_row,
                      const std::string& sub) {
  // t is held by raw pointer; the block runs later from the bar.
  const RefTable* tp = &t;
  return native_block([tp, run, needs_row, sub](xb::Runtime&, std::span<xb::Value>) {
    // The browse is looked up through X_WFILE each time the block runs, not captured when the
    // block is built.
    Window w = Window::from(xb::Runtime::current().var("X_WFILE") ? xb::Runtime::current().var("X_WFILE")->deref()
                                                                   : xb::Value());
    // On an empty browse, or with no browse at all, view, edit and delete do nothing but still
    // return true.
    if (needs_row && (!w || browse_recno(w) == 0)) return xb::Value(true);
    // Cleared first, so only an add made during this run moves the browse.
    set_last_added(*tp, 0);
    // The operation can see which browse called it; the link is cleared straight after the run.
    set_calling_browse(tp, w);
    (void)select_alias(tp->alias);
    run(*tp, sub);
    set_calling_browse(tp, {});
    if (!w) return xb::Value(true);
    (void)select_alias(tp->alias);
    // After an add the browse moves to the new record; otherwise only the current row is redrawn.
    if (uint32_t added = last_added(*tp)) HF_REFRPOS(w, added, false);
    else HF_REFRCURRENT(w, false);
    return xb::Value(true);
  });
}

namespace {

// Runs the listing of this kind on the table; the block always returns true.
xb::Value print_item(const RefTable& t, int kind) {
  const RefTable* tp = &t;
  return native_block([tp, kind](xb::Runtime&, std::span<xb::Value>) {
    ref_print(*tp, kind);
    return xb::Value(true);
  });
}

// The spreadsheet exports run on the table's own work area.
xb::Value excel_item(const RefTable& t) {
  const RefTable* tp = &t;
  return native_block([tp](xb::Runtime&, std::span<xb::Value>) {
    (void)select_alias(tp->alias);
    // Nothing runs when X_XLS is not registered.
    if (registered("X_XLS")) call_named("X_XLS", {});
    return xb::Value(true);
  });
}

// The listing item: the simple listing at once, or a pull-down of the
// listing kinds and the spreadsheet exports.
xb::Value listing_action(const RefTable& t) {
  // With no listing kinds and no spreadsheet item, the bar item prints kind 1 directly. Otherwise
  // it gets an array of pull-down commands: one per kind, then the spreadsheet export when its
  // text is set.
  if (t.listing_kinds.empty() && t.excel_item.empty()) return print_item(t, 1);
  xb::Array items;
  for (const auto& [text, kind] : t.listing_kinds) items.push_back(H_NEWPCMD(text, print_item(t, kind)));
  if (!t.excel_item.empty()) items.push_back(H_NEWPCMD(t.excel_item, excel_item(t)));
  return xb::Value::array(std::move(items));
}

// F10: the general-command operations of the table.
void operations_key(const RefTable& t, const Window& browse) {
  // Tables without an operations prefix get no F10 key.
  if (t.operations_prefix.empty()) return;
  const RefTable* tp = &t;
  kind::set_func_key_action(browse, con::K_F10, "F10        - Operatii",
                            native_block([tp](xb::Runtime&, std::span<xb::Value>) {
                              (void)select_alias(tp->alias);
                              // The prefix and the operations alias go to X_EXECIEF10 after the
                              // table's area is selected.
                              return call_named("X_EXECIEF10", {xb::Value(tp->operations_prefix),
                                                                xb::Value(tp->operations_alias)});
                            }));
}

// Always builds view, edit, add, delete, any extra items, listing and leave, in that order. Texts
// come from menu_items by index, and missing ones are empty.
xb::Value bar_commands(const RefTable& t, const Window& browse, bool with_layouts) {
  const std::vector<std::string>& m = t.menu_items;
  auto text = [&](size_t i) {
    // With layouts, the listing (4) and leave (5) texts may be replaced by the supplementary ones.
    if (with_layouts && i == 4 && !t.supl_listing_item.empty()) return t.supl_listing_item;
    if (with_layouts && i == 5 && !t.supl_leave_item.empty()) return t.supl_leave_item;
    return i < m.size() ? m[i] : std::string();
  };
  xb::Array cmds;
  auto action = [&t](size_t i, xb::Value direct) {
    // The item_pulldown hook can replace the action of items 0–2 only when it returns an array.
    // The delete item always keeps its direct action.
    xb::Value pulldown = t.item_pulldown ? t.item_pulldown(t, i) : xb::Value();
    return pulldown.is_array() ? pulldown : direct;
  };
  cmds.push_back(H_NEWBCMD(text(0), action(0, record_item(t, ref_view, true))));
  cmds.push_back(H_NEWBCMD(text(1), action(1, record_item(t, ref_edit, true))));
  cmds.push_back(H_NEWBCMD(text(2), action(2, record_item(t, ref_add, false))));
  cmds.push_back(H_NEWBCMD(text(3), record_item(t, ref_delete, true)));
  if (t.extra_items)
    for (xb::Value& extra : t.extra_items(t, browse)) cmds.push_back(extra);
  cmds.push_back(H_NEWBCMD(text(4), listing_action(t)));
  // The leave item is a block that always returns false.
  cmds.push_back(H_NEWBCMD(text(5), constant_block(xb::Value(false))));
  return xb::Value::array(std::move(cmds));
}

}  // namespace

// The private scope drops H_DOCUTIL and the other privates on return.
bool ref_op(const RefTable& t, const std::string& op, const std::string& sub) {
  xb::Runtime::PrivateScope scope(rt());
  make_private("H_DOCUTIL", xb::Value(t.alias));
  auto& wa = dbf::WorkAreas::of(rt());
  // The caller's work area is remembered and selected again at the end, whatever happened.
  const int area = wa.current();
  xb::Value save = xb::Value::array();
  // The operation runs only when every table opened, the alias could be selected and the access
  // test passed.
  if (open_tables(t, save) && select_alias(t.alias) && X_ACCESTEST()) {
    set_last_added(t, 0);
    dispatch(t, op, sub);
    // An add that succeeded makes the close leave the already-open table on the new record.
    if (uint32_t added = last_added(t)) keep_added(t, save, added);
  }
  // The close always runs, even when opening failed part way, because save holds what did open.
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  // The result is true in every case.
  return true;
}

namespace {

// The browse of the table in these columns; a "Fereastra" pull-down given
// goes first on the bar, which then opens on its second item.
void run_browse(const RefTable& t, const xb::Value& columns, const std::vector<Column>& own, const xb::Value& layouts) {
  xb::Runtime::PrivateScope scope(rt());
  // The browse fills rows 6 to the second-to-last row across the whole width.
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  std::shared_ptr<bool> by_order = name_order_start(t);
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, columns,
                                  xb::Value::array({xb::Value(t.alias), xb::Value::num(1), xb::Value::num(1),
                                                    xb::Value::num(1)}));
  // X_WFILE is where record_item, listing_order and the pickers find this browse.
  make_private("X_WFILE", browse.value());
  operations_key(t, browse);
  // Both keys are set on the browse before the bar is built; the Ins key gets only the own columns
  // it can find.
  name_order_key(t, browse, own, by_order);
  xb::Value cmds = bar_commands(t, browse, layouts.is_array());
  int first_bar = 1;
  if (layouts.is_array()) {
    cmds.arr().insert(cmds.arr().begin(), H_NEWBCMD("Fereastra", layouts));
    first_bar = 2;
  }
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, xb::Value(t.title), {}, cmds, first_bar);
  // The bar and the browse run together through the browse module's
  // H_FILEMENU; without it there is no browse to show.
  call_named("H_FILEMENU", {browse.value(), bar.value(), xb::Value()});
}

// Shared between the pull-down's blocks and the loop in ref_all_layouts. current is the layout
// shown; again asks the loop to build the browse once more.
struct LayoutChoice {
  size_t current = 0;
  bool again = false;
};

// The current layout is marked with a leading marker character; the others get a blank.
xb::Value layout_pulldown(const std::vector<BrowseLayout>& layouts, const std::shared_ptr<LayoutChoice>& choice) {
  xb::Array items;
  for (size_t i = 0; i < layouts.size(); ++i)
    items.push_back(H_NEWPCMD(std::string(1, i == choice->current ? '\x10' : ' ') + layouts[i].text,
                              native_block([i, choice](xb::Runtime&, std::span<xb::Value>) {
                                // Picking the layout already shown changes nothing.
                                if (i == choice->current) return xb::Value(true);
                                // Picking another records it, asks for another pass and leaves the
                                // file menu, so run_browse returns and the loop rebuilds the
                                // browse in the new layout.
                                choice->current = i;
                                choice->again = true;
                                leave_file_menu();
                                return xb::Value(false);
                              })));
  return xb::Value::array(std::move(items));
}

// The layout's columns; the supplementary layout's own columns go, in
// their order, while the whole does not fit the screen.
xb::Value layout_columns(const RefTable& t, const BrowseLayout& l, bool& all_own) {
  all_own = true;
  xb::Value columns = browse_columns(t, in_name_order(t, l.columns, *name_order_start(t)));
  // Layouts that are not supplementary, or tables without supplementary fields, keep only their
  // own columns, and all_own stays true.
  if (!l.supplementary || !has_supplementary(t)) return columns;
  xb::Value supl = H_CSFCOL(H_CSUPL(), 1);
  xb::Array priority(columns.arr().size(), xb::Value());
  // Own columns get NIL priority except those listed in drop_first, which are ranked 1, 2, … in
  // list order. For example, drop_first {3,1} ranks column 3 first and column 1 second. Indices
  // past the end are ignored.
  for (size_t k = 0; k < l.drop_first.size(); ++k)
    if (l.drop_first[k] < priority.size()) priority[l.drop_first[k]] = xb::Value::num(static_cast<double>(k + 1));
  for (const xb::Value& c : supl.arr()) {
    columns.arr().push_back(c);
    priority.push_back(xb::Value());
  }
  xb::Value prio = xb::Value::array(std::move(priority));
  const size_t before = columns.arr().size();
  // H_CSDCOL may shrink columns; all_own is false when it did.
  H_CSDCOL(columns, prio);
  all_own = columns.arr().size() == before;
  return columns;
}

}  // namespace

bool ref_all(const RefTable& t, const std::string& op) {
  // A table's own browse hook replaces everything below.
  if (t.browse) return t.browse(t, op);
  // Two layouts are offered only when an own-layout text is set and the table has supplementary
  // fields.
  if (!t.own_layout.empty() && has_supplementary(t)) {
    BrowseLayout own{t.own_layout, t.columns, false, {}};
    BrowseLayout supl{"Campuri suplimentare", t.columns, true, t.supl_drop};
    return ref_all_layouts(t, op, {own, supl});
  }
  dbf::Table* tb = table_of(t.alias);
  // Returns false when the table is not open or its alias cannot be selected. The result of
  // setting the browse order is ignored.
  if (!tb || !select_alias(t.alias)) return false;
  (void)tb->set_order(t.browse_order);
  std::shared_ptr<bool> by_order = name_order_start(t);
  run_browse(t, browse_columns(t, in_name_order(t, t.columns, *by_order)), t.columns, xb::Value());
  return true;
}

// Like ref_all, it returns false when the table is not open or its alias cannot be selected.
bool ref_all_layouts(const RefTable& t, const std::string&, const std::vector<BrowseLayout>& layouts) {
  dbf::Table* tb = table_of(t.alias);
  if (!tb || !select_alias(t.alias)) return false;
  (void)tb->set_order(t.browse_order);
  // With fewer than two layouts the plain browse of t.columns runs; the columns of a single layout
  // are not used.
  if (layouts.size() < 2) {
    std::shared_ptr<bool> by_order = name_order_start(t);
    run_browse(t, browse_columns(t, in_name_order(t, t.columns, *by_order)), t.columns, xb::Value());
    return true;
  }
  auto choice = std::make_shared<LayoutChoice>();
  // The loop runs the browse once per layout choice and ends when the browse closes without a new
  // pick.
  do {
    choice->again = false;
    (void)select_alias(t.alias);
    const BrowseLayout& l = layouts[choice->current];
    bool all_own = true;
    const xb::Value columns = layout_columns(t, l, all_own);
    // The name column's Ins key finds it among the layout's own columns.
    run_browse(t, columns, all_own ? l.columns : std::vector<Column>{}, layout_pulldown(layouts, choice));
  } while (choice->again);
  return true;
}

// --- Listing -------------------------------------------------------------------------

namespace {

// The order the listing reads in: the browse's, else the table's.
int listing_order(dbf::Table* tb) {
  // Reads the order slot (FP_ORDER, 1-based) of the browse's parameters when X_WFILE holds a
  // browse and the slot is a number. Otherwise it uses the table's current order, or 0 with no
  // table.
  const xb::Value* w = rt().var("X_WFILE");
  const Window browse = Window::from(w ? w->deref() : xb::Value());
  if (browse) {
    const xb::Value& p = browse.slot(W_PARAMS).deref();
    if (p.is_array() && p.arr().size() >= FP_ORDER && p.arr()[FP_ORDER - 1].deref().is_number())
      return xb::to_int(p.arr()[FP_ORDER - 1].deref().n());
  }
  return tb ? tb->order() : 0;
}

// The rows' group of the order, NIL when the order has none.
xb::Value order_group(const RefTable& t, int order) {
  // Only the first print group whose order matches is used.
  for (const PrintGroup& g : t.print_groups) {
    if (g.order != order) continue;
    auto heading = g.heading;
    auto key = g.key;
    // The heading and key are copied into the blocks, so they do not refer to t.
    return call_named("H_NEWGROUP", {native_block([heading](xb::Runtime&, std::span<xb::Value>) {
                                       return xb::Value(heading());
                                     }),
                                     xb::Value(), native_block([key](xb::Runtime&, std::span<xb::Value>) {
                                       return key();
                                     })});
  }
  return xb::Value();
}

// The heading boxed by rules, one blank wider than the values: the engine
// sets the columns side by side, and the blank keeps a value from running
// into the next column's.
xb::Value boxed_heading(const std::string& heading, size_t width) {
  // For width 5, all three lines are 6 characters: two rules and the heading padded between them.
  std::string line(width + 1, '\xC4');
  return xb::Value::array({xb::Value(line), xb::Value(padr(heading, width + 1)), xb::Value(line)});
}

}  // namespace

bool ref_print(const RefTable& t, int kind) {
  // A table's own print hook wins.
  if (t.print) return t.print(t, kind);
  if (!table_of(t.alias) || !select_alias(t.alias)) return false;
  // Any kind other than 1 only gets a warning, and the result is still true.
  if (kind != 1) {
    H_MESWAR("Lista completa nu este disponibila !", 0);
    return true;
  }
  return ref_print_simple(t);
}

// Returns false only when the table cannot be selected.
bool ref_print_simple(const RefTable& t) {
  if (!table_of(t.alias) || !select_alias(t.alias)) return false;
  xb::Runtime::PrivateScope scope(rt());
  // X_OPER is "P" during the access test and the listing; the scope removes it afterwards.
  make_private("X_OPER", xb::Value("P"));
  if (!X_ACCESTEST("P")) return true;
  // A refused access, or missing list functions, ends the call quietly with true.
  if (!registered("H_NEWPCOLUMN") || !registered("H_NEWGROUP") || !registered("X_SELLIST")) return true;
  const int order = listing_order(table_of(t.alias));
  xb::Array columns;
  for (const PrintColumn& c : t.print_columns) {
    // A column with a nonzero left_out_in_order is skipped while the listing reads in that order.
    if (c.left_out_in_order != 0 && c.left_out_in_order == order) continue;
    // A column's width is its own when positive, otherwise its heading's length.
    size_t width = c.width > 0 ? static_cast<size_t>(c.width) : c.heading.size();
    std::string alias = t.alias, field = c.field;
    auto computed = c.value;
    xb::Value value = native_block([=](xb::Runtime&, std::span<xb::Value>) {
      return text_cut(computed ? computed() : field_of(table_of(alias), field), width);
    });
    // A second value makes the column a pair of blocks, both cut to the same width.
    if (auto second = c.second)
      value = xb::Value::array({value, native_block([=](xb::Runtime&, std::span<xb::Value>) {
                                  return text_cut(second(), width);
                                })});
    columns.push_back(call_named("H_NEWPCOLUMN", {boxed_heading(c.heading, width), value, xb::Value("")}));
  }
  // The count is the report's own: a column's value may be read any number
  // of times per row.
  const int digits = t.total_digits;
  const std::string total = t.total_label;
  xb::Value label = native_block([digits, total](xb::Runtime&, std::span<xb::Value>) {
    std::string n = std::to_string(report_records());
    // The count is right-aligned to total_digits: 42 records with 5 digits gives "   42" after the
    // label.
    if (n.size() < static_cast<size_t>(digits)) n.insert(0, static_cast<size_t>(digits) - n.size(), ' ');
    return xb::Value(total + n);
  });
  xb::Value group = call_named("H_NEWGROUP", {xb::Value(), label, constant_block(xb::Value(true))});
  xb::Array groups;
  // The total group comes first when asked for, then the order's row group when there is one.
  if (t.print_total) groups.push_back(group);
  if (xb::Value rows = order_group(t, order); !rows.is_nil()) groups.push_back(rows);
  call_named("X_SELLIST", {xb::Value::array(std::move(columns)),
                           groups.empty() ? xb::Value() : xb::Value::array(std::move(groups))});
  return true;
}

}  // namespace vd::ref
