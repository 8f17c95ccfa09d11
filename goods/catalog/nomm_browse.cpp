// OP_NOMM, the catalogue's entry, and NOMM_ALL, its browse: the views,
// the menu bar, the user catalogue links, Ins and F10.
#include <algorithm>
#include <memory>

#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "goods/catalog/nomm_browse.h"
#include "goods/catalog/nomm_print.h"
#include "goods/catalog/nomm_recalc.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_order_toggle.h"
#include "ui/form/form_supl.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"

namespace vd::nomm {

namespace {

using xb::Value;
using namespace ref::detail;

// This parameter section holds the CATALOG link keys read by catalogue_links and the ORDINE_DENUM
// default read by NOMM_ALL.
constexpr const char* kSection = "NOMENCLATOR_ARTICOLE";
constexpr int kInsKey = con::K_INS;

// Opened with nomm when the catalogue names them: a table that is not
// installed leaves its lookups off.
const char* const kAround[] = {"grm", "um", "acc", "icm", "vama", "csch", "dict", "u3", "u4", "u5", "tfl"};

// nomm is opened first; when it fails, the tables around it are not tried. OP_NOMM later passes
// save to H_CLOSEALIAS whatever the result.
bool open_tables(const Value& save) {
  if (!H_USEALIAS("nomm", save, "S")) return false;
  if (!nl::use_catalogued(kAround, save, "S")) return false;
  return true;
}

// The caller that kept nomm open comes back on the article just added.
void keep_added(const Value& save, uint32_t recno) {
  // Entries that are not arrays, or have fewer than four elements, are skipped. The alias is
  // compared in upper case, and every matching entry gets the record number in its fourth element.
  for (Value& e : save.arr()) {
    const Value& item = e.deref();
    if (!item.is_array() || item.arr().size() < 4) continue;
    const Value& alias = item.arr()[0].deref();
    if (alias.is_string() && upper(alias.str()) == "NOMM") item.arr()[3] = Value::num(recno);
  }
}

// Gives 0 when the table is missing or lastrec fails, so any positive record number after the
// operation counts as new.
uint32_t last_record(dbf::Table* t) {
  uint32_t n = 0;
  return t && t->lastrec(&n).ok() ? n : 0;
}

// A record counts as added only when the current record is past the last one before the add, not
// at eof and not deleted. For example, with before = 120, landing on 121 keeps 121; staying on
// record 57 after a cancel keeps nothing.
void add_article(const std::string& add_mode, const Value& save) {
  dbf::Table* t = table_of("nomm");
  const uint32_t before = last_record(t);
  call_named("NOMM_ADD", {Value(add_mode)});
  t = table_of("nomm");
  if (t && t->recno() > before && !t->eof() && !t->deleted()) keep_added(save, t->recno());
}

void dispatch(const std::string& mode, const std::string& add_mode, const Value& save) {
  // Any letter other than V, A, E or D, including an empty one, runs the browse.
  if (mode == "V") call_named("NOMM_VIEW", {});
  else if (mode == "A") add_article(add_mode, save);
  else if (mode == "E") call_named("NOMM_EDIT", {});
  else if (mode == "D") call_named("NOMM_DELETE", {});
  else NOMM_ALL(mode);
}

// --- Browse state ------------------------------------------------------------------------

struct State {
  // view runs from 1 to 11. by_name_order is shared with the Ins action, so a toggle is seen when
  // columns are next built. rebuild is set by a view item and read by run_view.
  int view = 1;
  std::shared_ptr<bool> by_name_order = std::make_shared<bool>(true);
  bool rebuild = false;
};

int screen_cols() { return con::console().screen().cols(); }
int screen_rows() { return con::console().screen().rows(); }

// True only when nomm has a field NB_UPD followed by at least one non-memo field. For example,
// NB_UPD then a memo field gives false, and NB_UPD then a character field gives true.
bool has_supplementary() {
  dbf::Table* t = table_of("nomm");
  if (!t) return false;
  const auto& f = t->fields();
  auto it = std::find_if(f.begin(), f.end(), [](const dbf::Field& x) { return upper(x.name) == "NB_UPD"; });
  return it != f.end() && std::any_of(it + 1, f.end(), [](const dbf::Field& x) { return x.type != 'M'; });
}

// Gives an empty array when there are no supplementary fields or nomm cannot be selected.
Value supplementary_columns() {
  if (!has_supplementary() || !select_alias("nomm")) return Value::array();
  return H_CSFCOL(H_CSUPL(), 1);
}

// A column's width is its heading's length, or 0 when the heading is not a string. The FC_ indexes
// are 1-based, hence the -1.
std::vector<int> widths_of(const Value& columns) {
  std::vector<int> out;
  for (const Value& c : columns.deref().arr()) {
    const Value& h = c.deref().arr()[FC_HEADING - 1].deref();
    out.push_back(h.is_string() ? static_cast<int>(h.str().size()) : 0);
  }
  return out;
}

// Only view 11 gets supplementary columns. The other views lay out with no supplementary widths.
Value columns_of(const State& s) {
  Value supl = s.view == 11 ? supplementary_columns() : Value::array();
  return browse_columns(view_layout(s.view, screen_cols(), widths_of(supl)), supl, *s.by_name_order);
}

// Filters typed survive a change of view on the columns both views show.
void carry_filters(const Value& from, const Value& to) {
  if (!from.deref().is_array()) return;
  for (const Value& old : from.deref().arr()) {
    const xb::Array& o = old.deref().arr();
    const Value& text = o[FC_FTEXT - 1].deref();
    if (!text.is_string() || text.str().empty()) continue;
    for (const Value& now : to.deref().arr()) {
      xb::Array& n = now.deref().arr();
      if (n[FC_HEADING - 1].deref().is_string() && o[FC_HEADING - 1].deref().is_string() &&
          n[FC_HEADING - 1].deref().str() == o[FC_HEADING - 1].deref().str())
        n[FC_FTEXT - 1] = text;
    }
  }
}

// --- Menu items ----------------------------------------------------------------------------

Value view_item(std::shared_ptr<State> s, int view) {
  // Choosing the view already shown changes nothing. Another view is recorded, rebuild is set and
  // X_FLGECRAN is published. Then the file menu is left, so run_view returns true and NOMM_ALL
  // runs again.
  return native_block([s, view](xb::Runtime&, std::span<Value>) {
    if (s->view == view) return Value(true);
    s->view = view;
    s->rebuild = true;
    xb::Runtime::current().assign("X_FLGECRAN", Value::num(view));
    leave_file_menu();
    return Value(false);
  });
}

// L_NOFER is true only while the link opens, and it is set back to false afterwards.
Value link_item(const std::string& target) {
  return native_block([target](xb::Runtime& r, std::span<Value>) {
    r.assign("L_NOFER", Value(true));
    open_link(target);
    r.assign("L_NOFER", Value(false));
    return Value(true);
  });
}

// Views are numbered by their position in the list. The separator is at least 30 wide, widened to
// the longest link title, plus 3 for the "   " indent: titles of 12 and 40 characters give a
// 43-character rule. It only beeps, and it appears only when there are links.
Value window_pulldown(std::shared_ptr<State> s) {
  xb::Array items;
  const std::vector<std::string> views = view_items(has_supplementary());
  for (size_t i = 0; i < views.size(); ++i) items.push_back(H_NEWPCMD(views[i], view_item(s, int(i) + 1)));
  const std::vector<Link> links = catalogue_links();
  if (links.empty()) return Value::array(std::move(items));
  size_t width = 30;
  for (const Link& l : links) width = std::max(width, l.title.size());
  std::string rule;
  for (size_t i = 0; i < width + 3; ++i) rule += '\xC4';
  items.push_back(H_NEWPCMD(rule, native_block([](xb::Runtime&, std::span<Value>) { return Value(H_BEEPKEY()); })));
  for (const Link& l : links) items.push_back(H_NEWPCMD("   " + l.title, link_item(l.target)));
  return Value::array(std::move(items));
}

// The arguments are captured when the bar is built. The string passed with the block is its script
// text.
Value record_item(const char* function, std::vector<Value> args, bool needs_row) {
  std::string name = function;
  return native_block([name, args, needs_row](xb::Runtime&, std::span<Value>) {
    run_record_operation(name, args, needs_row);
    return Value(true);
  }, "{|| " + name + "()}");
}

// nomm is selected again after fn, so the refresh of the running browse's current row finds nomm
// selected whatever fn left.
Value plain_item(bool (*fn)()) {
  return native_block([fn](xb::Runtime&, std::span<Value>) {
    (void)select_alias("nomm");
    fn();
    (void)select_alias("nomm");
    if (Window w = current_browse()) HF_REFRCURRENT(w, false);
    return Value(true);
  });
}

// Kinds 1 to 3 come from listing_pulldown.
Value print_item(int kind) {
  return native_block([kind](xb::Runtime&, std::span<Value>) {
    (void)select_alias("nomm");
    NOMM_PRINT(kind);
    return Value(true);
  }, "{|| NOMM_PRINT(" + std::to_string(kind) + ")}");
}

// X_OPER is "P" only inside this scope, for the access test. A refused test still returns true, so
// the menu goes on.
bool user_lists() {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  call_named("X_REPO", {Value("nomm"), Value("NOMMU"), Value("Nomenclator(lista utilizator)")});
  return true;
}

bool excel_export() {
  call_named("X_XLS", {});
  return true;
}

// The second program's simplified mode keeps to the fixed listings.
bool simplified_mode() {
  if (!registered("X_FSIMPL")) return false;
  const Value on = call_named("X_FSIMPL", {});
  return on.is_logical() && on.logical();
}

Value listing_pulldown() {
  xb::Array items{H_NEWPCMD("Nomenclator        ", print_item(1)), H_NEWPCMD("Catalog pret-lei   ", print_item(2)),
                  H_NEWPCMD("Catalog pret-valuta", print_item(3))};
  // User lists and the Excel export are offered only outside the simplified mode.
  if (!simplified_mode()) {
    items.push_back(H_NEWPCMD("Liste utilizator   ", plain_item(user_lists)));
    items.push_back(H_NEWPCMD("Export in Excel    ", plain_item(excel_export)));
  }
  return Value::array(std::move(items));
}

// "Creare" needs no browse row, while "Copiere", viewing, editing and deleting need one. The
// package bar is appended only when BLDIEMENU returns a non-empty array. "Esc" is a constant false
// block.
Value bar_commands(std::shared_ptr<State> s) {
  xb::Array bar;
  bar.push_back(H_NEWBCMD("Fereastra", window_pulldown(s)));
  bar.push_back(H_NEWBCMD("Vizual.", record_item("NOMM_VIEW", {}, true)));
  bar.push_back(H_NEWBCMD("Modif.", record_item("NOMM_EDIT", {}, true)));
  bar.push_back(H_NEWBCMD("Adaugare", Value::array({H_NEWPCMD("Creare", record_item("NOMM_ADD", {Value("r")}, false)),
                                                    H_NEWPCMD("Copiere", record_item("NOMM_ADD", {Value("o")}, true))})));
  bar.push_back(H_NEWBCMD("Stergere", record_item("NOMM_DELETE", {}, true)));
  bar.push_back(H_NEWBCMD("Recalc.pret",
                          Value::array({H_NEWPCMD("selectiv in Nomenclator", plain_item(selective_recalculation)),
                                        H_NEWPCMD("in Nomenclator, Loturi stoc", plain_item(full_recalculation))})));
  bar.push_back(H_NEWBCMD("Listare sel.", listing_pulldown()));
  Value packages = call_named("BLDIEMENU", {Value("NOMM")});
  if (packages.deref().is_array() && !packages.deref().arr().empty()) bar.push_back(packages.deref());
  bar.push_back(H_NEWBCMD("Esc", constant_block(Value(false))));
  return Value::array(std::move(bar));
}

// --- Keys ----------------------------------------------------------------------------------

void browse_keys(const Window& w, std::shared_ptr<State> s) {
  // F10 selects nomm and then runs the package operations with "O" on nomm.
  kind::set_func_key_action(w, con::K_F10, "F10        - Operatii", native_block([](xb::Runtime&, std::span<Value>) {
                              (void)select_alias("nomm");
                              return call_named("X_EXECIEF10", {Value("O"), Value("nomm")});
                            }, "{|| X_EXECIEF10(\"O\", \"nomm\")}"));
  // The Ins action holds the same by_name_order pointer as the state, so its toggle survives a
  // change of view.
  kind::set_func_key_action(w, kInsKey, "Ins        - Ordonare DA/NU pt.filtru vid", ins_key_action(s->by_name_order));
}

// One run of the browse and its bar in the view chosen; true when another
// view was chosen.
bool run_view(std::shared_ptr<State> s, const Value& previous_columns, Value* columns_out) {
  // The browse fills rows 6 to rows-2 under the bar on row 1.
  const int rows = screen_rows(), cols = screen_cols();
  Value columns = columns_of(*s);
  carry_filters(previous_columns, columns);
  // The browse is over nomm; the array passed describes it to H_NEWFILEWINDOW.
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, columns,
                                  Value::array({Value("nomm"), Value::num(1), Value::num(1), Value::num(1)}));
  xb::Runtime::current().assign("X_WFILE", browse.value());
  browse_keys(browse, s);
  const std::string title = "Nomenclator articole [" + rtrim(view_text(s->view)) + "]";
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(title), {}, bar_commands(s));
  // rebuild is cleared before the menu runs, so only a view chosen during this run makes it return
  // true.
  s->rebuild = false;
  call_named("H_FILEMENU", {browse.value(), bar.value(), Value()});
  *columns_out = browse.slot(W_ITEMS).deref();
  return s->rebuild;
}

}  // namespace

Window current_browse() {
  // Outside NOMM_ALL, X_WFILE is missing or nil, which gives an empty window.
  const Value* v = xb::Runtime::current().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

// Ins: the name column filters by order 2 (prefix) or by "contains";
// only on the name column with its filter empty.
Value ins_key_action(std::shared_ptr<bool> by_name_order) {
  // The replacement name column comes from a 30-wide kDenum layout built with the toggled order.
  // Its first and only column is returned.
  return column_order_toggle(by_name_order, [](bool by_order) {
    Value fresh = browse_columns({{Col::kDenum, 30}}, Value::array(), by_order);
    return fresh.arr()[0];
  }, "{|| NOMM_INS()}");
}

// With needs_row, a browse positioned on a record is required. Afterwards a new record past the
// old last one (e.g. 121 after 120) is shown in place; otherwise the current row is refreshed.
void run_record_operation(const std::string& function, const std::vector<Value>& args, bool needs_row) {
  Window w = current_browse();
  if (needs_row && (!w || browse_recno(w) == 0)) return;
  if (!registered(function)) return;
  dbf::Table* t = table_of("nomm");
  const uint32_t before = last_record(t);
  (void)select_alias("nomm");
  call_named(function, args);
  (void)select_alias("nomm");
  t = table_of("nomm");
  if (!w || !t) return;
  if (t->recno() > before && !t->eof() && !t->deleted()) HF_REFRPOS(w, t->recno(), false);
  else HF_REFRCURRENT(w, false);
}

// --- Links ------------------------------------------------------------------------------------

std::vector<Link> catalogue_links() {
  // Each entry is a pair whose second element must be an array starting with two strings {title,
  // target}. Other entries are skipped.
  std::vector<Link> out;
  for (const Value& pair : XPARAM_LIST(kSection, "CATALOG")) {
    const Value& v = pair.is_array() && pair.arr().size() > 1 ? pair.arr()[1].deref() : Value();
    if (!v.is_array() || v.arr().size() < 2) continue;
    const Value &title = v.arr()[0].deref(), &target = v.arr()[1].deref();
    if (!title.is_string() || !target.is_string()) continue;
    out.push_back({title.str(), target.str()});
  }
  return out;
}

// The target is lowered first. rfind(p, 0) == 0 tests for a prefix only.
bool is_web_target(const std::string& target) {
  std::string t = target;
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* p : {"www.", "http://", "ftp://"})
    if (t.rfind(p, 0) == 0) return true;
  return false;
}

// For a target that is not a web page, X_1 is private to this call, so it disappears when the
// scope ends after GCMD_EXEC.
void open_link(const std::string& target) {
  xb::Runtime& r = xb::Runtime::current();
  if (is_web_target(target)) {
    call_named("X_WWWRUND", {Value(target)});
    return;
  }
  xb::Runtime::PrivateScope scope(r);
  make_private("X_1", Value(target));
  call_named("GCMD_EXEC", {Value("RUND"), Value("")});
}

// --- Entry and browse ---------------------------------------------------------------------------

bool OP_NOMM(const std::string& mode, const std::string& add_mode) {
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  make_private("H_DOCUTIL", Value("nomm"));
  // The current work area is remembered and selected again before returning.
  auto& wa = dbf::WorkAreas::of(r);
  const int area = wa.current();
  Value save = Value::array();
  std::string icm_filter;
  dbf::Table* icm = nullptr;
  if (open_tables(save)) {
    // icm is filtered on "CRT" only while the operation runs, and its previous filter text is put
    // back afterwards.
    if ((icm = table_of("icm"))) {
      icm_filter = icm->filter_text();
      (void)icm->set_filter("CRT");
    }
    // A refused access test runs no operation, and OP_NOMM still returns true.
    if (select_alias("nomm") && X_ACCESTEST()) dispatch(mode, add_mode, save);
    if ((icm = table_of("icm"))) (void)icm->set_filter(icm_filter);
  }
  // The tables are closed from save even when opening failed part-way.
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

// nomm is set to order 1, and X_WFILE, X_FLGECRAN and L_NOFER are private for the whole browse.
// The name order starts from ORDINE_DENUM, "DA" by default.
bool NOMM_ALL(const std::string&) {
  dbf::Table* t = table_of("nomm");
  if (!t || !select_alias("nomm")) return false;
  (void)t->set_order(1);
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  make_private("X_WFILE", Value());
  make_private("X_FLGECRAN", Value::num(1));
  make_private("L_NOFER", Value(false));
  auto s = std::make_shared<State>();
  *s->by_name_order = XPARAM_GDANU(kSection, "ORDINE_DENUM", "DA");
  Value columns;
  while (run_view(s, columns, &columns)) (void)select_alias("nomm");
  return true;
}

}  // namespace vd::nomm
