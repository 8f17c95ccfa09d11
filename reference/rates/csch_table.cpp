// The exchange-rate table on the common maintenance component: its
// description (keys, hooks into the rate forms, browse, listings and
// picker of the csch_* files) and the script names of the rate screens.
#include "reference/rates/csch.h"
#include "reference/rates/csch_internal.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

namespace {

using ref::Filter;
using ref::RefTable;
using xb::Value;

// The currency's order number in the dictionary, copied on every write.
void copy_order(ref::Operation& op) {
  std::string ord;
  xb::Value found;
  dbf::Table* d = ref::detail::table_of("dict");
  std::string currency = ref::detail::buffer_text(*op.table, "MONEDA");
  if (d) {
    const uint32_t before = d->recno();
    const int order = d->order();
    (void)d->set_order(1);
    (void)d->seek(Value("Moneda      " + currency), false);
    if (d->found() && d->get("ORD", &found).ok() && found.is_string()) ord = found.str();
    (void)d->set_order(order);
    (void)d->go_to(before);
  }
  ref::detail::set_buffer(*op.table, "ORD", Value(ord));
}

// The description the common maintenance component works from; the lambdas send its roles to the
// csch:: functions.
RefTable csch_table() {
  RefTable t;
  t.code = "CSCH";
  t.alias = "csch";
  t.key_field = "MONEDA";
  t.name_field = "";
  t.title = "Cursuri de schimb";
  t.entity = "CURS DE SCHIMB OPERATIE";
  t.entity_word = "Curs de schimb";
  t.exists_text = "Curs de schimb EXISTENT !";
  t.empty_key_text = "Moneda vida !";
  t.used_word = "existent";
  t.operations = "AED";
  t.also_open = {"dict"};
  t.form_rows = 9;
  t.form_cols = 65;
  // The browse's columns serve the component's defaults; CSCH_ALL builds
  // its own with their pictures.
  t.columns = {ref::column("   Data   ", "DATAC", Filter::kNone, 2), ref::column("Moneda", "MONEDA", Filter::kCode, 1),
               ref::column("Curs operatie", "CURS", Filter::kNumber),
               ref::column("Curs reevaluare", "CURSREV", Filter::kNumber)};
  t.picker_columns = {ref::column("Mon", "MONEDA", Filter::kCode, 1),
                      ref::column("   Data   ", "DATAC", Filter::kNone, 2),
                      ref::column("Curs oper", "CURS", Filter::kNumber)};
  t.view_key_word = "cursuri de schimb";
  // record_key builds the index key from the current row; buffer_key builds it from the form's
  // buffer, both through csch_key.
  t.record_key = [](const RefTable&) {
    xb::Runtime& rt = xb::Runtime::current();
    Value m = rt.eval("csch->MONEDA"), d = rt.eval("csch->DATAC");
    return csch_key(m.is_string() ? m.str() : "", d.is_date() ? d.date() : xb::Date{});
  };
  t.buffer_key = [](const RefTable& tt) {
    Value d = ref::detail::buffer(tt, "DATAC");
    return Value(csch_key(ref::detail::buffer_text(tt, "MONEDA"), d.is_date() ? d.date() : xb::Date{}));
  };
  t.before_write = copy_order;
  t.gets = [](ref::Operation& op) { return csch::gets(op, csch::Kind::kOperation); };
  // E and A report true whatever the form's result; any code other than V, H, E and A returns
  // false.
  t.dispatch = [](const RefTable&, const std::string& op, const std::string&) {
    if (op == "V") return csch::CSCH_VIEW();
    if (op == "H") return csch::picker_from_caller(), true;
    if (op == "E") return csch::edit(csch::Kind::kOperation), true;
    if (op == "A") return csch::add(csch::Kind::kOperation), true;
    return false;
  };
  t.browse = [](const RefTable& tt, const std::string&) { return csch::browse(tt); };
  t.print = [](const RefTable&, int) { return csch::print(csch::Kind::kOperation); };
  return t;
}

// --- Script adaptors -------------------------------------------------------------

csch::Kind kind_of(const xb::Args& a) {
  // The kind follows the name the script called: every name containing "REV" (CSCH_EDITREV,
  // CSCH_PRINTREV and so on) works on the revaluation rate.
  return a.function().find("REV") != std::string_view::npos ? csch::Kind::kRevaluation : csch::Kind::kOperation;
}

Value fn_edit(xb::Args& a) { return Value(csch::edit(kind_of(a))); }
Value fn_add(xb::Args& a) { return Value(csch::add(kind_of(a))); }
Value fn_print(xb::Args& a) { return Value(csch::print(kind_of(a))); }
Value fn_view(xb::Args&) { return Value(csch::CSCH_VIEW()); }
Value fn_afcurs(xb::Args& a) { return Value(csch::rate_cell(static_cast<int>(a.num(1, 0)))); }

Value fn_seldel(xb::Args&) {
  const Value* w = xb::Runtime::current().var("X_WFILE");
  return Value(csch::CSCH_SELDEL(Window::from(w ? w->deref() : Value())));
}

// The form of the running operation (or of a view) over the kind's rate.
Value fn_gets(xb::Args& a) {
  const RefTable* t = csch::table();
  if (!t) return Value();
  ref::Operation here{t, "V", "", false, {}};
  ref::Operation* op = ref::current_operation();
  return csch::gets(op && op->table == t ? *op : here, kind_of(a)).value();
}

// A non-number argument gives nullopt, leaving that window edge unset.
std::optional<int> opt_int(const xb::Args& a, size_t i) {
  const Value& v = a[i].deref();
  return v.is_number() ? std::optional<int>(xb::to_int(v.n())) : std::nullopt;
}

// Arguments: 1 to 3 the window's top, left and bottom edges, 4 the return mode, 5 the currency
// (trimmed), 6 the start, and 7 whether to add the revaluation column.
Value fn_hlp(xb::Args& a) {
  csch::PickerArgs p;
  p.top = opt_int(a, 1);
  p.left = opt_int(a, 2);
  p.bottom = opt_int(a, 3);
  p.ret = a[4].deref();
  p.currency = a[5].deref().is_string() ? ref::detail::rtrim(a[5].deref().str()) : "";
  p.start = a[6].deref();
  p.revaluation = a[7].deref().is_logical() && a[7].deref().logical();
  return Value(csch::HLP_CSCH(p));
}

// CSCH_AFCURSREV shares fn_afcurs, since the sheet's kind is fixed when the printing starts.
const xb::FunctionEntry kTableFunctions[] = {
    {"CSCH_VIEW", fn_view},       {"CSCH_EDIT", fn_edit},   {"CSCH_EDITREV", fn_edit}, {"CSCH_ADD", fn_add},
    {"CSCH_ADDREV", fn_add},      {"CSCH_GETS", fn_gets},   {"CSCH_GETSREV", fn_gets}, {"CSCH_PRINT", fn_print},
    {"CSCH_PRINTREV", fn_print},  {"CSCH_SELDEL", fn_seldel}, {"CSCH_AFCURS", fn_afcurs},
    {"CSCH_AFCURSREV", fn_afcurs}, {"HLP_CSCH", fn_hlp},
};

}  // namespace

namespace csch {
// Looked up by code, so this is nullptr until register_csch_table has added the table.
const ref::RefTable* table() { return ref::find_reference_table("CSCH"); }
}  // namespace csch

XB_REGISTRATION void register_csch_table(xb::Registry& r) {
  ref::add_reference_table(r, csch_table());
  // The rates' own list, print and edit screens take the place of the
  // pattern's roles of the same names.
  r.replace(kTableFunctions);
}

}  // namespace vd
