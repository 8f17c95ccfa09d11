/*
 * Provides the machinery the two stock-card windows share. card_window puts lotf in order 1 at its
 * first row and hands control to run_window. run_window builds the browse, publishes it in X_WFILE
 * and runs H_FILEMENU with the bar; it repeats while an action item has set WindowState::rebuild.
 * The column builders wrap lotf fields in native blocks for lotm_regs::lot_column, and
 * offer_emptying asks about emptying lotf once the window closes.
 */
#include "cards/lotf/lotf_window_common.h"

#include "cards/lotf/lotf_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/commands/htools_dates.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::lotf {

using xb::Value;
using lotm_regs::Filter;

// A missing X_WFILE gives an empty Window, which tests false.
Window current_browse() {
  const Value* v = xb::Runtime::current().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

// The item's block returns true on both paths so the menu stays open.
Value action_item(std::shared_ptr<WindowState> s, std::function<void()> fn, bool needs_row, bool in_pulldown) {
  return native_block([s, fn, needs_row, in_pulldown](xb::Runtime&, std::span<Value>) {
    const Window w = current_browse();
    // No row to act on: a beep, and the window stays (false would close it).
    if (needs_row && (!w || browse_recno(w) == 0)) {
      H_BEEPKEY();
      return Value(true);
    }
    fn();
    (void)select("lotf");
    s->rebuild = true;
    // Out of the pull-down and the bar, or out of the bar alone.
    if (in_pulldown) leave_file_menu();
    else H_KEYBOARD(Value::array({Value::num(con::K_ESC)}));
    return Value(true);
  }, "{|| ...}");
}

// The item's block only returns true, so choosing the line does nothing and keeps the menu.
Value separator(size_t width) { return H_NEWPCMD(std::string(width, '\xC4'), constant_block(Value(true))); }

// An unknown function is skipped without a message; lotf is selected both before and after the
// call.
void call_by_name(const std::string& name, std::vector<Value> args) {
  (void)select("lotf");
  if (function_available(name)) (void)nl::call_named(name, std::move(args));
  (void)select("lotf");
}

namespace {

Value field_block(const std::string& f) {
  // The table is looked up on each call, so the block always reads lotf's current row.
  return native_block([f](xb::Runtime&, std::span<Value>) { return field(table("lotf"), f); }, "{|| " + f + "}");
}

}  // namespace

Value text_column(const std::string& heading, const std::string& f, int order, Value help) {
  return lotm_regs::lot_column(heading, field_block(f), Filter::kCode, "", order, "", "", help);
}

Value picker_help(const std::string& function) {
  return native_block([function](xb::Runtime&, std::span<Value>) {
    // Whether the picker exists is checked each time help is asked for, with four empty arguments
    // passed.
    if (!nl::registered(function)) return Value(H_BEEPKEY());
    return nl::call_named(function, {Value(), Value(), Value(), Value()});
  }, "{|| " + function + "()}");
}

Value computed_column(const std::string& heading, std::function<Value()> value, bool numeric,
                      const std::string& picture, int order) {
  Value block = native_block([value](xb::Runtime&, std::span<Value>) { return value(); }, "{|| ...}");
  return lotm_regs::lot_column(heading, block, numeric ? Filter::kNumber : Filter::kCode, picture, order);
}

// The date as "aa.ll.zz", filtered by prefix, with the calendar typing it.
Value date_column() {
  Value value = native_block([](xb::Runtime&, std::span<Value>) {
    return Value(H_DTOC(date(table("lotf"), "DATADOC"), "aa.ll.zz"));
  }, "{|| ...}");
  Value calendar = native_block([](xb::Runtime&, std::span<Value> a) {
    // The calendar gets the filter text already typed in the column, found at FC_FTEXT of the
    // block's first argument; otherwise it gets an empty value.
    Value typed = !a.empty() && a[0].is_array() && a[0].arr().size() >= FC_FTEXT ? a[0].arr()[FC_FTEXT - 1] : Value();
    if (!nl::registered("H_HCALENDAR")) return Value(H_BEEPKEY());
    return nl::call_named("H_HCALENDAR", {Value(), Value(), typed, Value("aa.ll.zz")});
  }, "{|c| H_HCALENDAR(NIL, NIL, c[6], 'aa.ll.zz')}");
  return lotm_regs::lot_column("Data doc", value, Filter::kCode, "", 0, "", "", calendar);
}

Value quantity_column() {
  // Example: a receipt of 5 and an issue of 0 show 5.000, while an issue row shows a negative
  // quantity.
  return computed_column("Cant.Int/Ies", [] {
    dbf::Table* t = table("lotf");
    return Value::num(r3(number(t, "CANTI") - number(t, "CANTE")), 3);
  }, true, "99999999.999");
}

Value price_column() {
  return lotm_regs::lot_column("Pret contab.", field_block("PUSTOC"), Filter::kNumber, "999999999.99");
}

// Returns false only when lotf cannot be found or selected. The offer to empty the table follows
// every window that did run.
bool card_window(const std::function<Value()>& columns, const std::function<Value(std::shared_ptr<WindowState>)>& bar) {
  dbf::Table* t = table("lotf");
  if (!t || !select("lotf")) return false;
  (void)t->set_order(1);
  (void)t->go_top();
  auto s = std::make_shared<WindowState>();
  // bar is captured by reference, which holds because run_window returns before card_window does.
  run_window(s, columns, [s, &bar] { return bar(s); });
  offer_emptying();
  return true;
}

void run_window(std::shared_ptr<WindowState> s, const std::function<Value()>& columns,
                const std::function<Value()>& bar) {
  // The screen size is read once, so each rebuilt browse keeps the same geometry.
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  do {
    (void)select("lotf");
    // Cleared before each pass; only an action_item sets it, and only that repeats the loop.
    s->rebuild = false;
    Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, columns(),
                                    Value::array({Value("lotf"), Value::num(1), Value::num(1), Value::num(1)}));
    xb::Runtime::current().assign("X_WFILE", browse.value());
    // Esc leaves the browse, and false is the value that closes it.
    kind::set_exit_key(browse, con::K_ESC, "Esc        - Revenire", Value(false));
    Window menu = Window::from(bar());
    call_by_name("H_FILEMENU", {browse.value(), menu.value(), Value()});
  } while (s->rebuild);
}

// Tables are opened in the given order. An optional table missing from the catalogue is skipped,
// while a required one stops at once. A failure returns false with the earlier tables still
// recorded in save.
bool open_entry(const std::vector<Opening>& tables, Value& save) {
  // A table the catalogue does not define cannot be opened: the entry
  // ends without its window rather than the program ending.
  for (const Opening& o : tables) {
    if (!nl::catalogued(o.alias)) {
      if (o.optional) continue;
      return false;
    }
    if (!H_USEALIAS(o.alias, save, o.mode)) return false;
  }
  return true;
}

void offer_emptying() {
  std::string answer = "N";
  // The default answer is "N"; only "D" empties the table.
  if (!H_MESQRY("Golire fise de magazie ? [D,N]:", "DN", answer) || answer != "D") return;
  // Without the log lock the table stays full; the lock is held across the whole zap and both log
  // entries.
  LogLock lock;
  if (!lock.ok()) return;
  (void)select("lotf");
  H_LOG("<", LogKey::kNo, "Golire fise de magazie");
  H_ZAP();
  (void)select("lotf");
  H_LOG(">", LogKey::kNo, "Golire fise de magazie");
}

std::string column_filter(const Window& browse, const std::string& heading) {
  if (!browse) return "";
  // Returns the first column whose heading matches; a non-text filter and an unknown heading both
  // give "".
  const Value& items = browse.slot(W_ITEMS).deref();
  if (!items.is_array()) return "";
  for (const Value& c : items.arr()) {
    const xb::Array& col = c.deref().arr();
    const Value& h = col[FC_HEADING - 1].deref();
    const Value& f = col[FC_FTEXT - 1].deref();
    if (h.is_string() && h.str() == heading) return f.is_string() ? f.str() : "";
  }
  return "";
}

}  // namespace vd::lotf
