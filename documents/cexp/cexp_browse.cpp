// CEXP_ALL: the buffer's browse under its menu bar, one view at a time.
// Choosing a view, running the posting or switching the explanation's
// order builds the browse again; the table stays on its record.
#include <memory>

#include "documents/cexp/cexp.h"
#include "documents/cexp/cexp_internal.h"
#include "framework/session/xparam.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_actions.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"

namespace vd::cexp {

namespace {

using xb::Value;

struct BrowseState {
  int view = 1;
  bool by_order = false;  // the explanation column seeks in order 5
  bool rebuild = false;
};

Window current_browse() {
  const Value* v = xb::Runtime::current().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

const BrowseActions& actions() {
  static const BrowseActions a{"cexp", current_browse};
  return a;
}

int screen_cols() { return con::console().screen().cols(); }

// The order the view reads in: the explanation's when it seeks, else the
// document order of the view's first filterable column.
int view_order(const BrowseState& s) { return s.by_order ? 5 : s.view == 2 ? 2 : 1; }

// An item after which the browse is built again.  A bar command ends the
// browse by returning false; a pull-down's command has to leave it.
Value rebuild_item(std::shared_ptr<BrowseState> s, std::function<void()> change, bool in_pulldown) {
  return native_block([s, change, in_pulldown](xb::Runtime&, std::span<Value>) {
    change();
    s->rebuild = true;
    if (in_pulldown) leave_file_menu();
    return Value(false);
  });
}

Value window_pulldown(std::shared_ptr<BrowseState> s) {
  xb::Array items;
  for (int v = 1; v <= kViews; ++v) {
    if (v == 5) items.push_back(beep_item(std::string(47, '\xC4')));
    items.push_back(H_NEWPCMD(view_text(v), rebuild_item(s, [s, v] { s->view = v; }, true)));
  }
  return Value::array(std::move(items));
}

// The posting run is another module's; afterwards the buffer's month and
// the record it stands on are shown.
Value posting_item(std::shared_ptr<BrowseState> s) {
  return rebuild_item(s, [] {
    actions().run_named("CEXP_MARFA", {}, false);
    if (nl::table_of("cexp")) read_month();
  }, false);
}

Value manual_pulldown(const ref::RefTable& t) {
  xb::Array items;
  items.push_back(H_NEWPCMD("Modificare", ref::record_item(t, ref::ref_edit, true)));
  if (has_month()) items.push_back(H_NEWPCMD("Adaugare", ref::record_item(t, ref::ref_add, false)));
  items.push_back(H_NEWPCMD("Stergere", ref::record_item(t, ref::ref_delete, true)));
  return Value::array(std::move(items));
}

bool simplified_mode() {
  if (!nl::registered("X_FSIMPL")) return false;
  const Value on = nl::call_named("X_FSIMPL", {});
  return on.is_logical() && on.logical();
}

Value listing_pulldown(std::shared_ptr<BrowseState> s) {
  xb::Array items;
  items.push_back(H_NEWPCMD("Listare inregistrari", native_block([s](xb::Runtime&, std::span<Value>) {
    (void)actions().on_current();
    cexp_print(s->view);
    actions().refresh(actions().last_record());
    return Value(true);
  }, "{|| CEXP_PRINT()}")));
  if (!simplified_mode()) items.push_back(H_NEWPCMD("Export in Excel    ", actions().named_item("X_XLS", {}, false)));
  return Value::array(std::move(items));
}

Value bar_commands(const ref::RefTable& t, std::shared_ptr<BrowseState> s) {
  return Value::array({H_NEWBCMD("Fereastra", window_pulldown(s)),
                       H_NEWBCMD("Vizualizare", ref::record_item(t, ref::ref_view, true)),
                       H_NEWBCMD("Contare automata", posting_item(s)),
                       H_NEWBCMD("Contare manuala", manual_pulldown(t)),
                       H_NEWBCMD("Listare selectiva", listing_pulldown(s)),
                       H_NEWBCMD("Esc", constant_block(Value(false)))});
}

bool is_explanation(const Value& column) {
  const Value& h = column.deref().arr()[FC_HEADING - 1].deref();
  return h.is_string() && xb::text::trim(h.str()) == "Explicatii";
}

// The explanation is filtered on its whole text, not on what the column
// shows of it: by prefix as typed while it seeks in order 5, else by
// content regardless of case.
Value explanation_filter(bool by_order) {
  return native_block([by_order](xb::Runtime&, std::span<Value> a) {
    if (a.size() < 2 || !a[1].is_string()) return Value(true);
    const std::string ref = nl::text_of(nl::table_of("cexp"), "REF");
    return Value(by_order ? H_FEQNE(Value(ref), a[1].str()) : H_FNAME(Value(xb::text::upper_ascii(ref)), a[1].str()));
  }, by_order ? "{|x, f| H_FEQNE(REF, f)}" : "{|x, f| H_FNAME(UPPER(REF), f)}");
}

Value browse_columns(const ref::RefTable& t, int view, bool by_order) {
  Value cols = ref::browse_columns(t, view_columns(view, screen_cols(), by_order));
  for (Value& c : cols.arr())
    if (is_explanation(c)) {
      c.deref().arr()[FC_FILTER - 1] = explanation_filter(by_order);
      if (by_order) c.deref().arr()[FC_OPTIONS - 1] = Value("C");
    }
  return cols;
}

void set_browse_order(const Window& browse, int order) {
  if (dbf::Table* tb = nl::table_of("cexp")) (void)tb->set_order(order);
  const Value& p = browse.slot(W_PARAMS).deref();
  if (p.is_array() && p.arr().size() >= FP_ORDER) p.arr()[FP_ORDER - 1] = Value::num(order);
}

// Ins on the explanation column with an empty filter: it seeks in order 5
// or filters by content, and the browse reads in the order of the mode.
// Anywhere else it beeps.
Value order_toggle(const ref::RefTable& t, std::shared_ptr<BrowseState> s) {
  const ref::RefTable* tp = &t;
  return native_block([tp, s](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    if (!w) return Value(H_BEEPKEY());
    const Value items = w.slot(W_ITEMS).deref();
    const Value p = w.slot(W_PARAMS).deref();
    const Value at = p.is_array() && p.arr().size() >= FP_COLUMN ? p.arr()[FP_COLUMN - 1].deref() : Value();
    const size_t i = at.is_number() ? static_cast<size_t>(at.n()) : 0;
    if (!items.is_array() || i < 1 || i > items.arr().size() || !is_explanation(items.arr()[i - 1]))
      return Value(H_BEEPKEY());
    xb::Array& col = items.arr()[i - 1].deref().arr();
    const Value& typed = col[FC_FTEXT - 1].deref();
    if (typed.is_string() && !typed.str().empty()) return Value(H_BEEPKEY());
    s->by_order = !s->by_order;
    const Value columns = browse_columns(*tp, s->view, s->by_order);
    for (const Value& fresh : columns.arr())
      if (is_explanation(fresh))
        for (size_t k : {FC_OPTIONS, FC_FILTER, FC_ORDER, FC_FHELP}) col[k - 1] = fresh.deref().arr()[k - 1];
    set_browse_order(w, view_order(*s));
    HF_REFRCURRENT(w, false);
    return Value(true);
  }, "{|| CEXP_INS()}");
}

std::string title_of(int view) {
  const std::string month = cexp_month_title(buffer_an(), buffer_luna());
  return view_text(view) + " luna: " + month;
}

// One run of the browse in the state's view; true when it is to be built
// again.
bool run_view(const ref::RefTable& t, std::shared_ptr<BrowseState> s) {
  dbf::Table* tb = nl::table_of(t.alias);
  if (!tb || !nl::select_alias(t.alias)) return false;
  (void)tb->set_order(view_order(*s));
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  const int rows = con::console().screen().rows(), cols = screen_cols();
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {},
                                  browse_columns(t, s->view, s->by_order),
                                  Value::array({Value(t.alias), Value::num(1), Value::num(1), Value()}));
  rt.make_private("X_WFILE", browse.value());
  if (XPARAM_GDANU("CONTARE", "ORDINE_DENUM", "NU"))
    kind::set_func_key_action(browse, con::K_INS, "Ins        - Ordonare DA/NU pt.filtru vid", order_toggle(t, s));
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(title_of(s->view)), {}, bar_commands(t, s));
  s->rebuild = false;
  H_FILEMENU(browse, bar);
  return s->rebuild;
}

}  // namespace

bool cexp_browse(const ref::RefTable& t, const std::string&) {
  auto s = std::make_shared<BrowseState>();
  while (run_view(t, s)) {
  }
  return true;
}

}  // namespace vd::cexp
