// The rate picker HLP_CSCH: every rate by currency, or one currency's
// rates by date; and its start from a cash document's browse (F5), where
// it shows the document's currency from the document's date.
#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/csch.h"
#include "reference/rates/csch_internal.h"
#include "reference/dict/dict_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd::csch {

namespace {

using xb::Value;
namespace detail = ref::detail;

// Key code under which picker_keys installs the Alt V action.
constexpr int kAltV = 303;

xb::Runtime& rt() { return xb::Runtime::current(); }


// Order 1 seeks currency + descending date; order 2 the latest row on or
// before a date.
void seek_start(dbf::Table* tb, const Value& start) {
  // Soft seek is switched on just for these seeks and put back after them, so the caller's setting
  // is unchanged.
  bool& soft = rt().settings().softseek;
  const bool before = soft;
  soft = true;
  // Seeks the day after the start: a soft seek lands on the first row after it, and one step back
  // gives the latest row on or before it. With rows on days 1, 5 and 9, a start of day 6 seeks day
  // 7, lands on 9 and steps back to 5. At eof every row is on or before the start, so the last row
  // is used; at bof every row is later, so the first row is used.
  if (tb->order() == 2 && start.is_date() && !start.date().empty()) {
    (void)tb->seek(Value(xb::Date{start.date().jd + 1}), true);
    vd::nl::disk_ok(tb->eof() ? tb->go_bottom() : tb->skip(-1));
    if (tb->bof()) (void)tb->go_top();
  } else if (tb->order() == 1 && start.is_string() && !detail::rtrim(start.str()).empty())
    (void)tb->seek(Value(detail::rtrim(start.str())), true);
  soft = before;
  // A seek past every key leaves the browse on the last row instead of at eof.
  if (tb->eof()) (void)tb->go_bottom();
}

// The block reads the field from the csch row being shown. With as_day it gives the date as
// "aaaa.ll.zz", or 10 blanks, so the column keeps its width.
Value field_block(const std::string& field, bool as_day) {
  return native_block([field, as_day](xb::Runtime&, std::span<Value>) {
    Value v = detail::field_of(detail::table_of("csch"), field);
    if (as_day) return Value(v.is_date() ? H_DTOC(v.date(), "aaaa.ll.zz", ' ') : std::string(10, ' '));
    return v;
  }, "{|| " + field + "}");
}

// A row passes when no filter text was typed (fewer than two arguments, or a non-text second one);
// otherwise the predicate decides.
Value filter(bool (*fn)(const xb::Value&, const std::string&)) {
  return native_block([fn](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || fn(a[0], a[1].str()));
  });
}

// The currency column starts with a.currency as its filter value, so a picker opened for one
// currency shows only that currency's rows. The revaluation column appears only on request, and
// HLP_CSCH's width counts it.
Value columns(const PickerArgs& a) {
  xb::Array cols;
  cols.push_back(H_NEWFCOLUMN(Value("Mon"), field_block("MONEDA", false), {}, {}, filter(H_FEQNE),
                              a.currency.empty() ? Value() : Value(a.currency), Value::num(1), currency_help()));
  cols.push_back(H_NEWFCOLUMN(Value("   Data   "), field_block("DATAC", true), {}, {}, filter(H_FDATE), {}, {},
                              calendar_help()));
  cols.push_back(H_NEWFCOLUMN(Value("Curs oper"), field_block("CURS", false), Value("99.999999"), {},
                              filter(H_FNUM)));
  if (a.revaluation)
    cols.push_back(H_NEWFCOLUMN(Value("Curs reev"), field_block("CURSREV", false), Value("@Z 99.999999"), {},
                                filter(H_FNUM)));
  return Value::array(std::move(cols));
}

// What Enter types into the caller's field: the currency code.
Value typed_back(const Value& ret) {
  std::string code = detail::rtrim(detail::text_of(detail::table_of("csch"), "MONEDA"));
  xb::Array keys{Value::num(con::K_CTRL_Y)};
  if (ret.is_block()) {
    Value r = eval_action(ret).deref();
    keys.push_back(r.is_string() ? r : Value(code));
  } else {
    keys.push_back(Value(code));
    if (ret.is_logical() && ret.logical()) keys.push_back(Value::num(con::K_ENTER));
  }
  return Value::array(std::move(keys));
}

// Enter and Alt A are offered only when the caller expects a value back; Esc, F10 and Alt V are
// offered always.
void picker_keys(const Window& w, bool returns) {
  if (returns) {
    kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
    kind::set_func_key_action(w, con::K_ALT_A, "Alt A      - Adaugare curs de schimb",
                              native_block([](xb::Runtime&, std::span<Value>) {
                                const Window list = detail::running_picker();
                                const ref::RefTable* t = table();
                                // last_added is reset to 0 before the add, so a nonzero value
                                // afterwards is the record just saved. The list is then positioned
                                // on that record, or only refreshed when nothing was added.
                                if (t) detail::set_last_added(*t, 0);
                                add(Kind::kOperation);
                                if (!list) return Value(true);
                                if (uint32_t added = t ? detail::last_added(*t) : 0) HF_REFRPOS(list, added, false);
                                else HF_REFRCURRENT(list, false);
                                return Value(true);
                              }));
  }
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<Value>) {
                              return detail::call_named("X_F10", {Value("V")});
                            }));
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare cursuri de schimb",
                            native_block([](xb::Runtime&, std::span<Value>) { return Value(CSCH_VIEW()); }));
}

}  // namespace

bool HLP_CSCH(const PickerArgs& a) {
  // The private scope ends X_OPBLOCK and X_WFILE with this call.
  xb::Runtime::PrivateScope scope(rt());
  // X_OPBLOCK sends the operation code to OP_CSCH, passing "" when the block gets no argument.
  detail::make_private("X_OPBLOCK", native_block([](xb::Runtime& r, std::span<Value> args) {
    std::vector<Value> call{args.empty() ? Value("") : args[0]};
    return r.call("OP_CSCH", std::span<Value>(call));
  }, "{|c| OP_CSCH(c)}"));
  const Value start = a.start.is_nil() ? typed_by_caller() : a.start;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  Value save = Value::array();
  // The tables are opened only when csch is not open already. save records what this call opened
  // and is given to H_CLOSEALIAS on both the failure path and the normal exit.
  if (!detail::table_of("csch") && !H_USEALIAS(AliasList{"csch", "dict"}, save, "S")) {
    H_CLOSEALIAS({}, save);
    return false;
  }
  dbf::Table* tb = detail::table_of("csch");
  (void)detail::select_alias("csch");
  const uint32_t before = tb->recno();
  const int order = tb->order();
  (void)tb->set_order(a.currency.empty() ? 1 : 2);
  seek_start(tb, start);
  // 1 plus the column widths: 4 for the currency, 11 for the date and 12 for each rate. With the
  // revaluation rate the width is 40, so a left edge of 10 gives a right edge of 50. Without a
  // left edge the right edge stays unset.
  int width = 1 + 4 + 11 + 12 + (a.revaluation ? 12 : 0);
  std::optional<int> right;
  if (a.left) right = *a.left + width;
  Value pos = Value::array({Value("csch"), Value::num(a.currency.empty() ? 1 : 2), Value::num(1),
                            Value::num(a.currency.empty() ? 1 : 2)});
  Window w = H_NEWFILEWINDOW("", a.top, a.left, a.bottom, right, Value(catalog_user_name(catalog_entry("csch"))),
                             Value("HELP"), columns(a), pos);
  detail::make_private("X_WFILE", w.value());
  picker_keys(w, !a.ret.is_nil());
  Value r = H_POPUPWINDOW(w).deref();
  // A selection counts only when a value is expected, the window closed through Enter's true exit
  // value, and the browse stands on a record.
  const bool chosen = !a.ret.is_nil() && r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)detail::select_alias("csch");
  // After a selection the record stays on the chosen row and its code is typed back; otherwise the
  // earlier record is restored.
  if (chosen) H_KEYBOARD(typed_back(a.ret));
  else (void)tb->go_to(before);
  (void)tb->set_order(order);
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return chosen;
}

// With a ret of NIL no return keys are set, so this picker only shows the rates.
bool picker_from_caller() {
  PickerArgs a;
  a.ret = Value();
  Window w = H_ACTWINDOW();
  const int inc = dbf::WorkAreas::of(rt()).area_of("inc");
  // The limit applies only when the active window is a file window ('f') whose area parameter
  // names "inc", by alias or by work-area number. In every other case the picker lists all
  // currencies and starts from what the caller typed.
  if (w && w.kind() == 'f' && inc > 0) {
    const Value where = w.slot(W_PARAMS).deref().arr()[FP_AREA - 1].deref();
    const bool over_inc = (where.is_string() && detail::upper(where.str()) == "INC") ||
                          (where.is_number() && static_cast<int>(where.n()) == inc);
    dbf::Table* t = detail::table_of("inc");
    std::string currency = over_inc && t && !t->eof() ? detail::rtrim(detail::text_of(t, "MONEDA")) : "";
    if (!currency.empty()) {
      a.currency = currency;
      // The cash document's DATA starts the order-2 browse on the latest rate on or before that
      // day.
      a.start = detail::field_of(t, "DATA");
    }
  }
  return HLP_CSCH(a);
}

}  // namespace vd::csch
