// The document families' shared browse pieces.
#include "documents/family/doc_browse.h"

#include <algorithm>

#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form_supl.h"
#include "ui/form/kind_support.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/menu.h"

namespace vd::docbrowse {

using xb::Value;
using namespace ref::detail;

// Double quotes are taken out of the application code because the code is placed inside a quoted
// literal of the filter expression. go_top then moves onto the first record that passes. A missing
// table leaves everything as it was.
void filter_application_journals() {
  dbf::Table* t = table_of("tjur");
  if (!t) return;
  std::string app = application_code();
  app.erase(std::remove(app.begin(), app.end(), '"'), app.end());
  (void)t->set_filter("\"" + app + "\" $ APLIC .AND. .NOT. DELETED()");
  (void)t->go_top();
}

bool empty_list(const Value& v) { return !v.deref().is_array() || v.deref().arr().empty(); }

Window current_browse() {
  const Value* v = xb::Runtime::current().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

int screen_cols() { return con::console().screen().cols(); }
int screen_rows() { return con::console().screen().rows(); }

// Example: the fields A, NB_UPD and a memo give false; NB_UPD followed by a character field gives
// true. Without an NB_UPD field the result is false.
bool has_supplementary_fields(dbf::Table* t) {
  if (!t) return false;
  const auto& f = t->fields();
  auto it = std::find_if(f.begin(), f.end(), [](const dbf::Field& x) { return upper(x.name) == "NB_UPD"; });
  return it != f.end() && std::any_of(it + 1, f.end(), [](const dbf::Field& x) { return x.type != 'M'; });
}

// Also empty when `alias` cannot be selected.
Value supplementary_columns(const std::string& alias, bool has) {
  if (!has || !select_alias(alias)) return Value::array();
  return H_CSFCOL(H_CSUPL(), 1);
}

// A heading that is not a string counts as width 0.
std::vector<int> heading_widths(const Value& columns) {
  std::vector<int> out;
  for (const Value& c : columns.deref().arr()) {
    const Value& h = c.deref().arr()[FC_HEADING - 1].deref();
    out.push_back(h.is_string() ? static_cast<int>(h.str().size()) : 0);
  }
  return out;
}

// The first field whose upper-cased name is NRCMD gives the width; a missing table or field gives
// 12.
int order_number_width(const std::string& alias) {
  if (dbf::Table* t = table_of(alias))
    for (const dbf::Field& f : t->fields())
      if (upper(f.name) == "NRCMD") return f.len;
  return 12;
}

Value packages_or_nil(const Value& built) {
  return built.deref().is_array() && !built.deref().arr().empty() ? built.deref() : Value();
}

Value key_action(void (*fn)(), const char* text) {
  return native_block([fn](xb::Runtime&, std::span<Value>) {
    fn();
    return Value(true);
  }, text);
}

// Esc is set first, then the family's keys in the order the vector gives them.
void set_browse_keys(const Window& w, const std::vector<BrowseKey>& keys) {
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  for (const BrowseKey& k : keys) kind::set_func_key_action(w, k.code, k.help, key_action(k.fn, k.block));
}

// The browse is refreshed on the last record after the operations run.
void run_operations(const BrowseActions& a, const char* prefix) {
  (void)a.on_current();
  (void)X_EXECIEF10("O", prefix);
  a.refresh(a.last_record());
}

// When `choose` says false, the block returns true and the file menu keeps running. Otherwise it
// records the view in X_FLGECRAN, leaves the menu and returns false.
Value view_item(int number, std::function<bool()> choose) {
  return native_block([number, choose = std::move(choose)](xb::Runtime& r, std::span<Value>) {
    if (!choose()) return Value(true);
    r.assign("X_FLGECRAN", Value::num(number));
    leave_file_menu();
    return Value(false);
  });
}

Value views_pulldown(const std::vector<std::string>& texts, const std::function<bool(int)>& choose) {
  xb::Array items;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Views are numbered from 1, and each item captures its own number.
    const int view = static_cast<int>(i) + 1;
    items.push_back(H_NEWPCMD(texts[i], view_item(view, [choose, view] { return choose(view); })));
  }
  return Value::array(std::move(items));
}

// The browse fills rows 6 to rows-2 across the whole screen, and the bar sits on row 1.
Window run_browse(const BrowseRun& run) {
  const int rows = screen_rows(), cols = screen_cols();
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, run.columns,
                                  Value::array({Value(run.alias), Value::num(run.column), Value::num(run.rows), Value::num(1)}));
  // X_WFILE is assigned before the bar is built, since the bar's builders and the column helps
  // find the browse through it.
  xb::Runtime::current().assign("X_WFILE", browse.value());
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(run.title), {}, run.bar());
  run.keys(browse);
  run.keys(bar);
  // Returns only once the user leaves the file menu, whether by Esc or by a view item.
  call_named("H_FILEMENU", {browse.value(), bar.value(), Value()});
  return browse;
}

// The FP_COLUMN parameter is the 1-based column under the cursor; a value that is not a number, or
// is out of range, gives false.
bool on_column(const Window& w, const std::string& heading) {
  const Value& params = w.slot(W_PARAMS).deref();
  const Value& items = w.slot(W_ITEMS).deref();
  if (!params.is_array() || params.arr().size() < FP_COLUMN || !items.is_array()) return false;
  const Value& n = params.arr()[FP_COLUMN - 1].deref();
  const size_t i = n.is_number() ? static_cast<size_t>(n.n()) : 0;
  if (i < 1 || i > items.arr().size()) return false;
  const Value& h = items.arr()[i - 1].deref().arr()[FC_HEADING - 1].deref();
  return h.is_string() && h.str() == heading;
}

void back_on(const std::string& alias, dbf::Table* t, uint32_t recno) {
  (void)select_alias(alias);
  // A record number of 0 leaves the table where it stands.
  if (recno) (void)t->go_to(recno);
}

}  // namespace vd::docbrowse
