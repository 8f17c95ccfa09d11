// Table functions for scripts: work areas, position, fields, orders and
// filters.  Opening, locking and changing tables: functions_db.cpp.
#include "platform/dbf/functions.h"

#include "platform/dbf/fn_support.h"

namespace dbf {

XB_REGISTRATION void register_table_db_functions(xb::Registry& r);  // functions_db.cpp

namespace {

using xb::Args;
using xb::Value;

// --- Work areas ---------------------------------------------------------------

Value fn_select(Args& a) {
  if (a[1].is_string()) {
    int n = fn::areas(a).area_of(a.str(1));
    return fn::number(n > 0 && fn::areas(a).used(n) ? n : 0);
  }
  return fn::number(fn::areas(a).current());
}

Value fn_alias(Args& a) { return Value(fn::areas(a).alias(int(a.integer(1, 0)))); }
Value fn_used(Args& a) { return Value(fn::areas(a).used()); }

Value fn_dbselectarea(Args& a) {
  WorkAreas& w = fn::areas(a);
  int n = a[1].is_string() ? w.area_of(a.str(1)) : int(a.integer(1));
  if (a[1].is_string() && (n == 0 || !w.used(n)) && a.str(1).find_first_not_of("0123456789 ") != std::string::npos) {
    w.raise(Status::NotFound("alias " + a.str(1)), xb::EG_NOALIAS, a.function(), "");
    return Value();
  }
  fn::ok(a, w.select(n), xb::EG_ARG, nullptr);
  return Value();
}

// --- Position -----------------------------------------------------------------

Value fn_recno(Args& a) {
  Table* t = fn::current(a);
  return fn::number(t ? t->recno() : 0);
}

Value fn_lastrec(Args& a) {
  Table* t = fn::current(a);
  uint32_t n = 0;
  if (t) fn::ok(a, t->lastrec(&n), xb::EG_READ, t);
  return fn::number(n);
}

// One work-area look-up each: loops call these once a record.
Value fn_eof(Args& a) {
  Table* t = fn::current(a);
  return Value(t ? t->eof() : true);
}
Value fn_bof(Args& a) {
  Table* t = fn::current(a);
  return Value(t ? t->bof() : true);
}
Value fn_found(Args& a) {
  Table* t = fn::current(a);
  return Value(t ? t->found() : false);
}
Value fn_deleted(Args& a) {
  Table* t = fn::current(a);
  return Value(t ? t->deleted() : false);
}

Value fn_dbseek(Args& a) {
  Table* t = fn::need(a);
  if (!t) return Value(false);
  bool soft = a.log(2, a.rt().settings().softseek);
  bool ok = fn::ok(a, t->seek(a[1], soft, a.log(3, false)), xb::EG_ARG, t);
  return Value(ok && t->found());
}

Value fn_dbskip(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->skip(a.integer(1, 1)), xb::EG_READ, t);
  return Value();
}

Value fn_dbgoto(Args& a) {
  Table* t = fn::need(a);
  if (t) fn::ok(a, t->go_to(uint32_t(std::max<long long>(0, a.integer(1)))), xb::EG_READ, t);
  return Value();
}

Value fn_dbgotop(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->go_top(), xb::EG_READ, t);
  return Value();
}

Value fn_dbgobottom(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->go_bottom(), xb::EG_READ, t);
  return Value();
}

// --- Orders -------------------------------------------------------------------

Value fn_dbsetorder(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->set_order(int(a.integer(1, 0))), xb::EG_NOORDER, t);
  return Value();
}

Value fn_indexord(Args& a) {
  Table* t = fn::current(a);
  return fn::number(t ? t->order() : 0);
}

// An order by number (0: the current one) or by index file name.
int order_arg(Args& a, Table* t) {
  if (!a[1].is_string()) return a.has(1) && a.integer(1) > 0 ? int(a.integer(1)) : t->order();
  std::string want = table_file_name(a.str(1), ".NTX");
  want = want.substr(want.find_last_of('/') + 1);
  for (int i = 1; i <= t->order_count(); ++i) {
    std::string p = t->order_info(i).path;
    if (same_name_but_case(p.substr(p.find_last_of('/') + 1), want)) return i;
  }
  return 0;
}

Value fn_indexkey(Args& a) {
  Table* t = fn::current(a);
  return Value(t ? t->order_info(order_arg(a, t)).key : std::string());
}

// --- Filters ------------------------------------------------------------------

Value fn_dbfilter(Args& a) {
  Table* t = fn::current(a);
  return Value(t ? t->filter_text() : std::string());
}

Value fn_dbsetfilter(Args& a) {
  Table* t = fn::need(a);
  if (!t) return Value();
  std::string text = a.str(2, "");
  if (a[1].is_block()) t->set_filter(block_expr(a.rt(), t, a[1], text));
  else fn::ok(a, t->set_filter(text), xb::EG_ARG, t);
  return Value();
}

Value fn_dbclearfilter(Args& a) {
  if (Table* t = fn::current(a)) t->set_filter(ExprPtr());
  return Value();
}

// --- Fields -------------------------------------------------------------------

Value fn_fcount(Args& a) {
  Table* t = fn::current(a);
  return fn::number(t ? double(t->fields().size()) : 0);
}

Value fn_fieldname(Args& a) {
  Table* t = fn::current(a);
  long long i = a.integer(1, 0);
  if (!t || i < 1 || size_t(i) > t->fields().size()) return Value(std::string());
  return Value(t->fields()[i - 1].name);
}

Value fn_fieldpos(Args& a) {
  Table* t = fn::current(a);
  return fn::number(t ? t->field_index(a.str(1)) + 1 : 0);
}

Value fn_fieldget(Args& a) {
  Table* t = fn::current(a);
  long long i = a.integer(1, 0);
  if (!t || i < 1 || size_t(i) > t->fields().size()) return Value();
  Value v;
  fn::areas(a).get_field("", t->fields()[i - 1].name, v);
  return v;
}

Value fn_fieldput(Args& a) {
  Table* t = fn::current(a);
  long long i = a.integer(1, 0);
  if (!t || i < 1 || size_t(i) > t->fields().size()) return Value();
  fn::areas(a).put_field("", t->fields()[i - 1].name, a[2]);
  return a[2];
}

Value fn_dbstruct(Args& a) {
  Value out = Value::array();
  Table* t = fn::current(a);
  if (!t) return out;
  for (const Field& f : t->fields())
    out.arr().push_back(Value::array(
        {Value(f.name), Value(std::string(1, f.type)), fn::number(f.len), fn::number(f.dec)}));
  return out;
}

const xb::FunctionEntry kFunctions[] = {
    {"SELECT", fn_select},       {"ALIAS", fn_alias},
    {"USED", fn_used},           {"DBSELECTAREA", fn_dbselectarea},
    {"RECNO", fn_recno},         {"LASTREC", fn_lastrec},
    {"RECCOUNT", fn_lastrec},    {"EOF", fn_eof},
    {"BOF", fn_bof},             {"FOUND", fn_found},
    {"DELETED", fn_deleted},     {"DBSEEK", fn_dbseek},
    {"DBSKIP", fn_dbskip},       {"DBGOTO", fn_dbgoto},
    {"DBGOTOP", fn_dbgotop},     {"DBGOBOTTOM", fn_dbgobottom},
    {"DBSETORDER", fn_dbsetorder}, {"INDEXORD", fn_indexord},
    {"INDEXKEY", fn_indexkey},   {"ORDKEY", fn_indexkey},
    {"DBFILTER", fn_dbfilter},   {"DBSETFILTER", fn_dbsetfilter},
    {"DBCLEARFILTER", fn_dbclearfilter}, {"FCOUNT", fn_fcount},
    {"FIELDNAME", fn_fieldname}, {"FIELDPOS", fn_fieldpos},
    {"FIELDGET", fn_fieldget},   {"FIELDPUT", fn_fieldput},
    {"DBSTRUCT", fn_dbstruct},
};

}  // namespace

XB_REGISTRATION void register_table_functions(xb::Registry& r) {
  r.add(kFunctions);
  register_table_db_functions(r);
}

}  // namespace dbf
