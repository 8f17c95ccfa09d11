// The shared pieces of the lines windows under a document's header.
#include "documents/family/doc_lines.h"

#include <algorithm>
#include <optional>

#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/input/xtools_browse.h"

namespace vd::doclines {

ref::RefTable lines_table(const char* code, const char* alias, const char* key_field) {
  ref::RefTable r;
  r.code = code;
  r.alias = alias;
  r.key_field = key_field;
  // Other RefTable members keep their defaults.
  r.form_rows = 22;
  r.form_cols = 78;
  return r;
}

using namespace ref::detail;
using xb::Value;

Value field_block(TableFn lines, const char* field) {
  // The table function is called on every run, so the column follows whatever record the lines
  // table stands on.
  return native_block([lines, field](xb::Runtime&, std::span<Value>) { return field_of(lines(), field); });
}

Value same_document_filter(TableFn lines) {
  return native_block([lines](xb::Runtime&, std::span<Value> a) {
    dbf::Table* t = lines();
    // The first two arguments must both be strings and equal; fewer arguments, a non-string, a
    // missing table or a deleted record all give false.
    const bool same = a.size() > 1 && a[0].deref().is_string() && a[1].deref().is_string() &&
                      a[0].deref().str() == a[1].deref().str();
    return Value(same && t && !t->deleted());
  });
}

namespace {

void show_again(const Window& w, dbf::Table* t, KeyFn line_document, const std::string& document) {
  if (!t) return;
  // The window returns to the handled record while it is still a live line of the document;
  // otherwise it refreshes around its current position.
  if (!t->eof() && !t->deleted() && line_document(t) == document) HF_REFRPOS(w, t->recno(), false);
  else HF_REFRCURRENT(w, false);
}

// The window whose lines are being added, while the adding runs.
struct Adding {
  Window w;
  TableFn lines;
  std::string (*document)();
};

// A stack of adds in progress: a nested add pushes its own window, and line_added shows only in
// the innermost.
std::vector<Adding>& adding() {
  static std::vector<Adding> open;
  return open;
}

class AddingScope {
 public:
  explicit AddingScope(Adding a) { adding().push_back(std::move(a)); }
  ~AddingScope() { adding().pop_back(); }
  AddingScope(const AddingScope&) = delete;
  AddingScope& operator=(const AddingScope&) = delete;
};

}  // namespace

void line_added() {
  // Outside an add nothing happens, and a line at end of file or deleted is not shown.
  if (adding().empty()) return;
  const Adding& a = adding().back();
  dbf::Table* t = a.lines();
  if (!t || t->eof() || t->deleted()) return;
  // The lines record and the selected work area are saved before the show and put back after it,
  // so the calling add loop goes on from the line it wrote.
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  const uint32_t recno = t->recno();
  HF_SHOWINGROUP(a.w, t, a.document());
  (void)t->go_to(recno);
  (void)wa.select(area);
}

void run_operation(const Window& w, const std::string& letter, TableFn lines, KeyFn line_document,
                   std::string (*document)(), const std::function<void()>& op) {
  const uint32_t current = browse_recno(w);
  // Record 0 means the window has no current line; every operation except an add then only beeps.
  if (letter != "A" && current == 0) {
    H_BEEPKEY();
    return;
  }
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  {
    // X_WFILE is private only within this scope, for the operation to read.
    xb::Runtime::PrivateScope scope(rt());
    make_private("X_WFILE", w.value());
    // The table moves to the window's line only when there is one; an add on an empty window
    // leaves the table where it is.
    if (dbf::Table* t = lines(); t && current) (void)t->go_to(current);
    std::optional<AddingScope> watch;
    // Only an add registers its window for line_added, and the registration is popped before the
    // window is shown again.
    if (letter == "A") watch.emplace(Adding{w, lines, document});
    op();
  }
  if (letter == "A") HF_SHOWINGROUP(w, lines(), document());
  else show_again(w, lines(), line_document, document());
  (void)wa.select(area);
}

void view_linked(const Window& w, TableFn lines, const char* alias, const char* entry, KeyFn key,
                 std::vector<Value> args) {
  dbf::Table* line = lines();
  const uint32_t current = browse_recno(w);
  // It beeps when there is no lines table, no current line, or no registered entry.
  if (!line || current == 0 || !nl::registered(entry)) {
    H_BEEPKEY();
    return;
  }
  (void)line->go_to(current);
  // The key is read from the line before the linked table is opened and selected.
  const std::string sought = key(line);
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  {
    AliasGuard open({alias}, "S");
    dbf::Table* t = table_of(alias);
    // The linked table is opened shared for this block only and sought by the key on order 1; a
    // failure at any step beeps instead of calling the entry.
    const bool found = open.ok() && t && select_alias(alias) && t->set_order(1).ok() &&
                       t->seek(Value(sought), false).ok() && t->found();
    if (found) (void)call_named(entry, std::move(args));
    else H_BEEPKEY();
  }
  (void)wa.select(area);
}

Value menu_key(const std::string& letters, const std::string& block_text,
               std::function<void(const Window&, std::span<Value>)> run,
               std::function<Value(const Window&)> extra) {
  return native_block([letters, block_text, run, extra](xb::Runtime&, std::span<Value>) {
    const Window w = H_ACTWINDOW();
    xb::Runtime::PrivateScope scope(rt());
    // X_OPBLOCK calls `run` with the window captured when F10 was pressed and always returns true;
    // it stays private only while X_F10 runs.
    make_private("X_OPBLOCK", native_block([w, run](xb::Runtime&, std::span<Value> a) {
                   run(w, a);
                   return Value(true);
                 }, block_text));
    return Value(X_F10(letters, extra(w)));
  }, "{|| X_F10()}");
}

void refilter(const Window& w, const std::string& key) {
  xb::Value& items = w.slot(W_ITEMS);
  if (!items.deref().is_array() || items.deref().arr().empty()) return;
  xb::Array& first = items.deref().arr().front().deref().arr();
  // The filter goes into the first item's FC_FTEXT slot only when that item is long enough; the
  // window is then reread from its first line.
  if (first.size() >= FC_FTEXT) first[FC_FTEXT - 1] = Value(key);
  HF_HOME(w, false);
}

Value following_run(const Value& browse_run, void (*follow)(const Window&)) {
  return native_block([browse_run, follow](xb::Runtime&, std::span<Value> a) {
    // `follow` gets the window passed as the first argument, then the original run is evaluated
    // with the same argument, or with NIL when none came.
    if (!a.empty()) follow(Window::from(a[0]));
    return eval_action(browse_run, {a.empty() ? Value() : a[0]});
  });
}

int window_top(const xb::Value& top) {
  const xb::Value& v = top.deref();
  const double limit = kCoordLimit;
  // NaN fails v == v and gives 1, as a non-number does; other numbers are clamped to plus or minus
  // kCoordLimit before the cast to int.
  return static_cast<int>(v.is_number() && v.n() == v.n() ? std::clamp(v.n(), -limit, limit) : 1);
}

}  // namespace vd::doclines
