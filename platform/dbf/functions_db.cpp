// Table functions for scripts: opening and closing, creating tables and
// indexes, locks, appends and deletions, DBEVAL, pack and zap.
#include <cctype>

#include "platform/dbf/fn_support.h"
#include "platform/dbf/functions.h"

namespace dbf {

namespace {

using xb::Args;
using xb::Value;

// --- Opening and closing ------------------------------------------------------

// A refusal by another station only sets NETERR(), as the standard error
// handler does with a sharing violation; every other failure is an error.
Value fn_dbusearea(Args& a) {
  WorkAreas& w = fn::areas(a);
  if (a.log(1, false)) w.select(0);
  TableMode mode{a.has(5) ? !a.log(5) : w.default_exclusive, a.log(6, false)};
  Status s = w.use(0, a.str(3), a.str(4, ""), mode);
  w.neterr = !s.ok();
  if (s.ok() || s.code() == Status::kLocked) return Value();
  int code = s.code() == Status::kExists ? xb::EG_DUPALIAS : xb::EG_OPEN;
  w.raise(s, s.code() == Status::kCorrupt ? xb::EG_CORRUPTION : code, a.function(),
          table_file_name(a.str(3), ".DBF"));
  return Value();
}

Value fn_dbclosearea(Args& a) {
  fn::ok(a, fn::areas(a).close(0), xb::EG_CLOSE, nullptr);
  return Value();
}

Value fn_dbcloseall(Args& a) {
  fn::ok(a, fn::areas(a).close_all(), xb::EG_CLOSE, nullptr);
  fn::areas(a).select(1);
  return Value();
}

Status struct_field(const Value& row, Field* f) {
  if (!row.is_array() || row.arr().size() < 3) return Status::Invalid("bad structure row");
  const auto& r = row.arr();
  if (!r[0].is_string() || !r[1].is_string() || r[1].str().empty() || !r[2].is_number())
    return Status::Invalid("bad structure row");
  f->name = xb::upper_name(r[0].str());
  f->type = char(std::toupper(static_cast<unsigned char>(r[1].str()[0])));
  f->len = uint16_t(r[2].n());
  f->dec = uint8_t(r.size() > 3 && r[3].is_number() ? r[3].n() : 0);
  if (f->type == 'M') f->len = 10;
  return Status::Ok();
}

Value fn_dbcreate(Args& a) {
  std::vector<Field> fields;
  Status s;
  for (const Value& row : *a.array(2)) {
    Field f;
    if (!(s = struct_field(row.deref(), &f)).ok()) break;
    fields.push_back(f);
  }
  if (s.ok()) s = Table::create(a.str(1), fields, fn::areas(a).env());
  if (!s.ok()) fn::areas(a).raise(s, xb::EG_CREATE, a.function(), table_file_name(a.str(1), ".DBF"));
  return Value();
}

// --- Indexes ------------------------------------------------------------------

Value fn_dbsetindex(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->attach_index(a.str(1)), xb::EG_OPEN, t);
  return Value();
}

Value fn_dbclearindex(Args& a) {
  if (Table* t = fn::current(a)) fn::ok(a, t->close_indexes(), xb::EG_CLOSE, t);
  return Value();
}

// As INDEX ON: the new index replaces the open ones and becomes current.
Value fn_dbcreateindex(Args& a) {
  Table* t = fn::need(a);
  if (!t) return Value();
  IndexSpec spec;
  spec.path = a.str(1);
  spec.key = a.str(2);
  spec.unique = a.log(4, false);
  if (a[3].is_block()) spec.key_expr = block_expr(a.rt(), t, a[3], spec.key);
  Status s = t->close_indexes();
  if (s.ok()) s = t->create_index(spec);
  fn::ok(a, s, xb::EG_CREATE, t);
  return Value();
}

Value fn_dbreindex(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->reindex(), xb::EG_SHARED, t);
  return Value();
}

// --- Locks --------------------------------------------------------------------

Value fn_rlock(Args& a) {
  Table* t = fn::need(a);
  return Value(t && t->lock_record(0, true).ok());
}

Value fn_flock(Args& a) {
  Table* t = fn::need(a);
  return Value(t && t->lock_table().ok());
}

Value fn_dbunlock(Args& a) {
  if (Table* t = fn::current(a)) fn::ok(a, t->unlock(), xb::EG_WRITE, t);
  return Value();
}

Value fn_dbrlocklist(Args& a) {
  Value out = Value::array();
  if (Table* t = fn::current(a))
    for (uint32_t r : t->locked_records()) out.arr().push_back(fn::number(r));
  return out;
}

Value fn_neterr(Args& a) {
  bool was = fn::areas(a).neterr;
  if (a[1].is_logical()) fn::areas(a).neterr = a[1].logical();
  return Value(was);
}

// --- Changes ------------------------------------------------------------------

Value fn_dbappend(Args& a) {
  Table* t = fn::need(a);
  if (!t) return Value();
  Status s = t->append_blank(a.log(1, true));
  fn::areas(a).neterr = !s.ok();
  if (s.code() != Status::kLocked) fn::ok(a, s, xb::EG_APPENDLOCK, t);
  return Value();
}

Value fn_dbdelete(Args& a) {
  Table* t = fn::need(a);
  if (t && !t->eof() && fn::writable(a, t)) fn::ok(a, t->mark_deleted(), xb::EG_WRITE, t);
  return Value();
}

Value fn_dbrecall(Args& a) {
  Table* t = fn::need(a);
  if (t && !t->eof() && fn::writable(a, t)) fn::ok(a, t->recall(), xb::EG_WRITE, t);
  return Value();
}

Value fn_dbcommit(Args& a) {
  if (Table* t = fn::current(a)) fn::ok(a, t->commit(), xb::EG_WRITE, t);
  return Value();
}

Value fn_dbcommitall(Args& a) {
  fn::ok(a, fn::areas(a).commit_all(), xb::EG_WRITE, nullptr);
  return Value();
}

Value fn_dbpack(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->pack(), xb::EG_SHARED, t);
  return Value();
}

Value fn_dbzap(Args& a) {
  if (Table* t = fn::need(a)) fn::ok(a, t->zap(), xb::EG_SHARED, t);
  return Value();
}

// DBEVAL(bBlock, [bFor], [bWhile], [nNext], [nRecord], [lRest]): without a
// scope, every record from the top; with NEXT, WHILE or REST, from here.
bool block_true(Args& a, size_t i) {
  if (!a[i].is_block()) return true;
  Value v = a.rt().call(a[i], {});
  return v.is_logical() && v.logical();
}

Value fn_dbeval(Args& a) {
  Table* t = fn::need(a);
  if (!t) return Value();
  long long next = a.integer(4, 0);
  if (a.has(5)) {
    if (fn::ok(a, t->go_to(uint32_t(a.integer(5))), xb::EG_READ, t) && !t->eof() && block_true(a, 2))
      a.rt().perform(a[1], {});
    return Value();
  }
  bool from_top = next <= 0 && !a[3].is_block() && !a.log(6, false);
  Status s = from_top ? t->go_top() : Status::Ok();
  for (long long n = 0; fn::ok(a, s, xb::EG_READ, t) && !t->eof() && (next <= 0 || n < next); ++n) {
    if (!block_true(a, 3)) break;
    if (block_true(a, 2)) a.rt().perform(a[1], {});
    s = t->skip(1);
  }
  return Value();
}

const xb::FunctionEntry kFunctions[] = {
    {"DBUSEAREA", fn_dbusearea},     {"DBCLOSEAREA", fn_dbclosearea},
    {"DBCLOSEALL", fn_dbcloseall},   {"DBCREATE", fn_dbcreate},
    {"DBSETINDEX", fn_dbsetindex},   {"ORDLISTADD", fn_dbsetindex},
    {"DBCLEARINDEX", fn_dbclearindex}, {"ORDLISTCLEAR", fn_dbclearindex},
    {"DBCREATEINDEX", fn_dbcreateindex}, {"DBREINDEX", fn_dbreindex},
    {"RLOCK", fn_rlock},             {"FLOCK", fn_flock},
    {"DBUNLOCK", fn_dbunlock},       {"DBRLOCKLIST", fn_dbrlocklist},
    {"NETERR", fn_neterr},           {"DBAPPEND", fn_dbappend},
    {"DBDELETE", fn_dbdelete},       {"DBRECALL", fn_dbrecall},
    {"DBCOMMIT", fn_dbcommit},       {"DBCOMMITALL", fn_dbcommitall},
    {"DBEVAL", fn_dbeval},           {"__DBPACK", fn_dbpack},
    {"__DBZAP", fn_dbzap},
};

}  // namespace

XB_REGISTRATION void register_table_db_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace dbf
