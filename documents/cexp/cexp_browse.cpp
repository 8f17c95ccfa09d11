// CEXP_ALL: the buffer's browse under its menu bar, one view at a time.
// Choosing a view, running the posting or switching the explanation's
// order builds the browse again; the table stays on its record.
#include <memory>

#include "documents/cexp/cexp.h"
#include "documents/cexp/cexp_internal.h"
#include "framework/session/xparam.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_actions.h"
#include "ui/browse/browse_order_toggle.h"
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

Value rebuild_item(std::shared_ptr<BrowseState> s, std::function<void()> change) {
  return native_block([s, change](xb::Runtime&, std::span<Value>) {
    change();
    s->rebuild = true;
    leave_file_menu();
    return Value(false);
  });
}

Value window_pulldown(std::shared_ptr<BrowseState> s) {
  xb::Array items;
  for (int v = 1; v <= kViews; ++v) {
    if (v == 5) items.push_back(beep_item(std::string(47, '\xC4')));
    items.push_back(H_NEWPCMD(view_text(v), rebuild_item(s, [s, v] { s->view = v; })));
  }
  return Value::array(std::move(items));
}

// The posting run is another module's; afterwards the buffer's month and
// the record it stands on are shown.
Value posting_item(std::shared_ptr<BrowseState> s) {
  return rebuild_item(s, [] {
    actions().run_named("CEXP_MARFA", {}, false);
    if (ref::detail::table_of("cexp")) read_month();
  });
}

Value manual_pulldown(const ref::RefTable& t) {
  xb::Array items;
  items.push_back(H_NEWPCMD("Modificare", ref::record_item(t, ref::ref_edit, true)));
  if (has_month()) items.push_back(H_NEWPCMD("Adaugare", ref::record_item(t, ref::ref_add, false)));
  items.push_back(H_NEWPCMD("Stergere", ref::record_item(t, ref::ref_delete, true)));
  return Value::array(std::move(items));
}

bool simplified_mode() {
  if (!ref::detail::registered("X_FSIMPL")) return false;
  const Value on = ref::detail::call_named("X_FSIMPL", {});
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

// Ins: the explanation column seeks in order 5 or filters by content; the
// browse then reads in the order of the mode.
void order_key(const Window& w, std::shared_ptr<BrowseState> s) {
  auto by_order = std::make_shared<bool>(s->by_order);
  const int view = s->view, cols = screen_cols();
  Value toggle = column_order_toggle(by_order, [view, cols](bool b) {
    return ref::browse_columns(*ref::find_reference_table("CEXP"), {explanation_column(view, cols, b)}).arr()[0];
  }, "{|| CEXP_INS()}");
  Value action = native_block([toggle, by_order, s](xb::Runtime&, std::span<Value>) {
    const bool before = *by_order;
    Value r = eval_action(toggle);
    if (*by_order == before) return r;
    s->by_order = *by_order;
    Window browse = current_browse();
    if (dbf::Table* tb = ref::detail::table_of("cexp")) (void)tb->set_order(view_order(*s));
    if (browse) {
      const Value& p = browse.slot(W_PARAMS).deref();
      if (p.is_array() && p.arr().size() >= FP_ORDER) p.arr()[FP_ORDER - 1] = Value::num(view_order(*s));
      HF_REFRCURRENT(browse, false);
    }
    return Value(true);
  });
  kind::set_func_key_action(w, con::K_INS, "Ins        - Ordonare DA/NU pt.filtru vid", action);
}

std::string title_of(int view) {
  const std::string month = cexp_month_title(buffer_an(), buffer_luna());
  return view_text(view) + " luna: " + month;
}

// One run of the browse in the state's view; true when it is to be built
// again.
bool run_view(const ref::RefTable& t, std::shared_ptr<BrowseState> s) {
  dbf::Table* tb = ref::detail::table_of(t.alias);
  if (!tb || !ref::detail::select_alias(t.alias)) return false;
  (void)tb->set_order(view_order(*s));
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  const int rows = con::console().screen().rows(), cols = screen_cols();
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {},
                                  ref::browse_columns(t, view_columns(s->view, cols, s->by_order)),
                                  Value::array({Value(t.alias), Value::num(1), Value::num(1), Value()}));
  rt.make_private("X_WFILE", browse.value());
  if (XPARAM_GDANU("CONTARE", "ORDINE_DENUM", "NU")) order_key(browse, s);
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
