// The account picker: a browse of the chart started at the account being
// typed, typing the chosen one back, with the chart's edits on Alt keys.
#include "documents/accounts/account_hlp.h"

#include "documents/accounts/account.h"
#include "documents/accounts/account_internal.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// The Alt key codes the picker binds to the chart's operations.
constexpr int kAltV = 303, kAltM = 306, kAltC = 302, kAltS = 287;

// The text of the active form field, nullopt when none is active.
std::optional<std::string> active_text() {
  // GETACTIVE gives the field being edited. The text is read here, before the picker opens or
  // selects anything.
  xb::Value f = GETACTIVE();
  if (!is_field(f)) return std::nullopt;
  xb::Value v = field_value(f).deref();
  if (!v.is_string()) return std::nullopt;
  return v.str();
}

// Where the picker starts: the field's text, or the literal a formula's
// text holds.
std::string start_value(const std::optional<std::string>& text) {
  if (!text) return "";
  const size_t q = text->find_first_of("\"'");
  if (q != std::string::npos)
    if (auto inside = account_in_quotes(*text, q + 1)) return *inside;
  return acct::trim(*text);
}

bool chart_writable() {
  // The chart counts as writable only when the catalog has an entry for it and that entry's access
  // mode is not "R".
  const int n = catalog_entry("cont");
  return n > 0 && catalog_access_mode(n) != "R";
}

// The keys are read from the chart's current record, which is the one the browse left chosen.
xb::Value typed_back(const xb::Value& ret) {
  dbf::Table* t = acct::table("cont");
  const std::string account = acct::text(t, "CONT");
  xb::Array keys;
  // Typed trimmed: a field typed full moves on by itself, and the Enter
  // after it would then land in the next field.
  if (ret.is_logical() && ret.logical()) {
    // With logical true, the account is typed and entered after Ctrl+Y; when units are recorded,
    // the chosen record's unit follows in the same way, so both fields are filled.
    keys.push_back(xb::Value::num(con::K_CTRL_Y));
    keys.push_back(xb::Value(acct::trim(account)));
    keys.push_back(xb::Value::num(con::K_ENTER));
    if (X_INREGUM()) {
      keys.push_back(xb::Value::num(con::K_CTRL_Y));
      keys.push_back(xb::Value(acct::trim(acct::text(t, "UM"))));
      keys.push_back(xb::Value::num(con::K_ENTER));
    }
  } else {
    // Otherwise the account is typed without Enter, and only a logical ret puts Ctrl+Y before it.
    if (ret.is_logical()) keys.push_back(xb::Value::num(con::K_CTRL_Y));
    keys.push_back(xb::Value(acct::trim(account)));
  }
  return xb::Value::array(std::move(keys));
}

ref::Column column(std::string heading, std::string field, ref::Filter filter, int order = 0,
                   std::function<xb::Value()> value = {}) {
  ref::Column c;
  c.heading = std::move(heading);
  c.field = std::move(field);
  c.filter = filter;
  c.order = order;
  c.value = std::move(value);
  return c;
}

// The function column's filter list: the letter chosen is typed into the
// filter (a blank selects the groups).
xb::Value function_list() {
  // The second argument is the block's script text. The letter chosen from the list becomes the
  // filter value.
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    auto item = [](const char* text, const char* value) {
      return xb::Value::array({xb::Value(text), xb::Value(value), xb::Value(), xb::Value()});
    };
    const xb::Value items = xb::Value::array({item(" A  - cont de activ", "A"), item(" P  - cont de pasiv", "P"),
                                              item(" B  - cont bifunctional", "B"),
                                              item("\" \" - cont nedefinit (grup)", " ")});
    int chosen = 0;
    return xb::Value(H_HLIST({}, {}, a.empty() ? xb::Value() : a[0], xb::Value("FUNCTIA CONTULUI"), items, chosen));
  }, "{|c| H_HLIST(NIL, NIL, c, 'FUNCTIA CONTULUI', aItems)}");
}

xb::Value open_list() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    return xb::Value(H_HLOGIC({}, {}, a.empty() ? xb::Value() : a[0], xb::Value("Cont deschis ?")));
  }, "{|c| H_HLOGIC(NIL, NIL, c, 'Cont deschis ?')}");
}

const ref::RefTable& chart_view() {
  // The view is static, so every call returns the same object, but its columns are rebuilt each
  // time. The UM column therefore follows X_INREGUM at the moment of the call.
  static ref::RefTable t;
  t.alias = "cont";
  t.code = "CONT";
  t.columns = {column("   Cont    ", "CONT", ref::Filter::kCode, 1)};
  if (X_INREGUM()) t.columns.push_back(column("UM ", "UM", ref::Filter::kCode));
  t.columns.push_back(column(acct::pad("Titlu cont", 50), "TITLU", ref::Filter::kName));
  t.columns.push_back(column("Fct", "FUNCTIA", ref::Filter::kCode));
  t.columns.back().filter_help = function_list();
  // This column has no field; it shows DESCH of the current record as "D" or "N".
  t.columns.push_back(column("D", "", ref::Filter::kCode, 0, [] {
    return xb::Value(acct::logical(acct::table("cont"), "DESCH") ? "D" : "N");
  }));
  t.columns.back().filter_help = open_list();
  return t;
}

// Runs one chart operation from the picker once the access test allows it.
xb::Value chart_action(const std::string& op, const std::string& sub) {
  // The block returns true on every path, so the key never ends the browse; a refused access test
  // or an unconfirmed delete changes nothing.
  return native_block([op, sub](xb::Runtime&, std::span<xb::Value>) {
    (void)nl::select_alias("cont");
    if (!X_ACCESTEST(op, "")) return xb::Value(true);
    const std::string account = acct::trim(acct::text(acct::table("cont"), "CONT"));
    bool moved = false;
    if (op == "D") {
      std::string answer;
      if (!H_MESQRY("Stergeti contul " + account + " ? [D/N] :", "DN", answer) || answer != "D")
        return xb::Value(true);
      if (std::string refusal = cont_delete(account); !refusal.empty()) H_MESERR(refusal);
    } else {
      // The edit leaves the chart on the account shown or saved last.
      moved = !nl::call_named("CONT_EDIT", {xb::Value(op), xb::Value(sub)}).is_nil();
    }
    // X_WFILE is the picker's window, made private by HLP_CONT; without it nothing is refreshed.
    Window w = Window::from(xb::Runtime::current().var("X_WFILE") ? xb::Runtime::current().var("X_WFILE")->deref()
                                                                   : xb::Value());
    (void)nl::select_alias("cont");
    dbf::Table* t = acct::table("cont");
    // After an edit the browse is placed on the record the edit left; after a delete, or when the
    // chart ended at eof, only the current row is redrawn.
    if (w && moved && t && !t->eof()) HF_REFRPOS(w, t->recno(), false);
    else if (w) HF_REFRCURRENT(w, false);
    return xb::Value(true);
  });
}

void picker_keys(const Window& w, bool editable) {
  // Enter leaves the browse with true and Esc with false; HLP_CONT reads that value to decide
  // whether to type the account back.
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", xb::Value(false));
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare cont", chart_action("V", ""));
  // The view key is bound always, while the keys that change the chart are bound only when the
  // caller allows edits.
  if (editable) {
    kind::set_func_key_action(w, kAltM, "Alt M      - Modificare cont", chart_action("E", ""));
    kind::set_func_key_action(w, kAltC, "Alt C      - Copiere cont", chart_action("A", "o"));
    kind::set_func_key_action(w, kAltS, "Alt S      - Stergere cont", chart_action("D", ""));
  }
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<xb::Value>) {
                              return nl::call_named("X_F10", {xb::Value("V")});
                            }));
}

}  // namespace

// For X("411")+Y('5121') with cursor 14, the first pair spans 2 to 6 and is skipped, and the
// second spans 13 to 18, giving "5121". A single quote inside a double-quoted literal is skipped
// along with it. An unclosed quote gives nullopt, and a cursor on the closing quote still counts
// as inside.
std::optional<std::string> account_in_quotes(const std::string& text, size_t cursor) {
  // Pairs are taken left to right, so a quote's role (open or close) is
  // the one the formula's parser gives it.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"' && text[i] != '\'') continue;
    const size_t close = text.find(text[i], i + 1);
    if (close == std::string::npos) return std::nullopt;
    if (cursor > i && cursor <= close) return text.substr(i + 1, close - i - 1);
    i = close;
  }
  return std::nullopt;
}

bool HLP_CONT(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, const xb::Value& ret) {
  bool linked = false;
  // When the 'O' link is checked but not linked, H_END stops the session; otherwise the 'O' check
  // decides whether edits are offered.
  const bool with_o = link_checked_with('O', &linked);
  if (with_o && !linked) H_END(kEndSequence, "VPLAXVER() nereusit");
  const std::optional<std::string> text = active_text();
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = wa.current();
  xb::Value save = xb::Value::array();
  if (!acct::table("cont") && !H_USEALIAS("cont", save, "S")) {
    H_CLOSEALIAS({}, save);
    return false;
  }
  dbf::Table* t = acct::table("cont");
  (void)nl::select_alias("cont");
  // The record and order are saved so that Esc leaves the chart where the caller had it.
  const uint32_t before = t->recno();
  const int order = t->order();
  (void)t->set_order(1);
  bool& soft = xb::Runtime::current().settings().softseek;
  const bool soft_before = soft;
  // With softseek on, a typed "40" lands on the first account at or after "40"; a start past the
  // last key falls back to the top.
  soft = true;
  (void)t->seek(xb::Value(acct::upper(start_value(text))), true);
  soft = soft_before;
  if (t->eof()) (void)t->go_top();
  const ref::RefTable& view = chart_view();
  int width = 1;
  // One column plus each heading and its separator: 11, 3, 50, 3 and 1 characters give 74, or 70
  // without the UM column.
  for (const ref::Column& c : view.columns) width += static_cast<int>(c.heading.size()) + 1;
  std::optional<int> right;
  if (left) right = *left + width;
  xb::Value pos = xb::Value::array({xb::Value("cont"), xb::Value::num(1), xb::Value::num(1), xb::Value::num(1)});
  Window w = H_NEWFILEWINDOW("", top, left, bottom, right, xb::Value(catalog_user_name(catalog_entry("cont"))),
                             xb::Value("HELP"), ref::browse_columns(view, view.columns), pos);
  // The window is made private so the Alt key blocks can refresh it through X_WFILE.
  nl::make_private("X_WFILE", w.value());
  // Edits need the 'O' link, an active field to type into and a chart the catalog does not mark
  // "R".
  picker_keys(w, with_o && text.has_value() && chart_writable());
  xb::Value r = H_POPUPWINDOW(w).deref();
  // A choice also needs a record in the browse, so an Enter on an empty browse types nothing.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)nl::select_alias("cont");
  if (chosen) H_KEYBOARD(typed_back(ret));
  else (void)t->go_to(before);
  (void)t->set_order(order);
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return chosen;
}

}  // namespace vd
