/*
 * Copies a table's current record into script variables named alias_field and writes them back, or
 * fills them with each field's empty value. It also registers the three operations as script
 * functions. Each operation finds the table through the work area holding the alias and returns
 * NotFound when none is open. The script wrappers turn any failed status into a defaultable
 * runtime error.
 */
#include "framework/data/recbuf.h"

#include <cctype>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"

namespace vd {
namespace {

using xb::text::upper_ascii;

// area_of gives a positive area number for an open alias; anything else means the alias is not
// open, and the result is nullptr.
dbf::Table* table_of(xb::Runtime& rt, std::string_view alias) {
  auto& wa = dbf::WorkAreas::of(rt);
  int area = wa.area_of(alias);
  return area > 0 ? wa.table(area) : nullptr;
}

dbf::Status not_open(std::string_view alias) {
  return dbf::Status::NotFound("alias not open: " + std::string(alias));
}

}  // namespace

// The default branch covers character fields and any other type: a string of blanks as wide as the
// field. A numeric field of width 10 with 2 decimals gets 0 carrying that width and those
// decimals.
xb::Value empty_value(const dbf::Field& f) {
  switch (f.type) {
    case 'N': return xb::Value::num(0, f.len, f.dec);
    case 'D': return xb::Value(xb::Date{});
    case 'L': return xb::Value(false);
    case 'M': return xb::Value(std::string());
    default: return xb::Value(std::string(f.len, ' '));
  }
}

// Both parts are upper-cased, so "tran"/"nrtran" and "TRAN"/"NRTRAN" name the same variable.
std::string buffer_name(std::string_view alias, std::string_view field) {
  return upper_ascii(alias) + "_" + upper_ascii(field);
}

std::string get_field_name(std::string_view field) {
  return "GETN_" + upper_ascii(field);
}

// Stops at the first field that cannot be read. Fields before it have already been assigned, so
// the buffer can be left partly refreshed.
dbf::Status recbuf_read(xb::Runtime& rt, std::string_view alias) {
  dbf::Table* t = table_of(rt, alias);
  if (!t) return not_open(alias);
  const auto& fields = t->fields();
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    xb::Value v;
    if (dbf::Status s = t->get(i, &v); !s.ok()) return s;
    rt.assign(buffer_name(alias, fields[i].name), std::move(v));
  }
  return dbf::Status::Ok();
}

// Fields are put in field order and the loop stops at the first value that cannot be stored.
// Fields already put stay changed in the record; write_or_restore in netlib_util can roll such a
// write back.
dbf::Status recbuf_write(xb::Runtime& rt, std::string_view alias) {
  dbf::Table* t = table_of(rt, alias);
  if (!t) return not_open(alias);
  const auto& fields = t->fields();
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    const std::string name = buffer_name(alias, fields[i].name);
    const xb::Value* v = rt.var(name);
    if (!v) continue;
    if (dbf::Status s = t->put(i, *v); !s.ok())
      return dbf::Status::Invalid(name + ": " + s.message());
  }
  return dbf::Status::Ok();
}

dbf::Status recbuf_init(xb::Runtime& rt, std::string_view alias) {
  dbf::Table* t = table_of(rt, alias);
  if (!t) return not_open(alias);
  for (const dbf::Field& f : t->fields()) rt.assign(buffer_name(alias, f.name), empty_value(f));
  return dbf::Status::Ok();
}

namespace {

using RecFn = dbf::Status (*)(xb::Runtime&, std::string_view);

// The alias is argument 1. NotFound maps to EG_NOALIAS and every other failure to EG_DATATYPE. The
// result is false when the raised error lets execution continue.
xb::Value run(xb::Args& a, RecFn fn) {
  std::string alias = a.str(1);
  dbf::Status s = fn(a.rt(), alias);
  if (s.ok()) return xb::Value(true);
  xb::Error e;
  e.subsystem = "DBCMD";
  e.gencode = s.code() == dbf::Status::kNotFound ? xb::EG_NOALIAS : xb::EG_DATATYPE;
  e.description = s.message();
  e.operation = std::string(a.function());
  e.can_default = true;
  a.rt().raise(std::move(e));
  return xb::Value(false);
}

xb::Value s_H_RECREAD(xb::Args& a) { return run(a, recbuf_read); }
xb::Value s_H_RECWRITE(xb::Args& a) { return run(a, recbuf_write); }
xb::Value s_H_RECINIT(xb::Args& a) { return run(a, recbuf_init); }

}  // namespace

// Adds H_RECREAD, H_RECWRITE and H_RECINIT to the registry.
XB_REGISTRATION void register_recbuf_functions(xb::Registry& r) {
  static const std::pair<const char*, xb::NativeFn> kFns[] = {
      {"H_RECREAD", s_H_RECREAD},
      {"H_RECWRITE", s_H_RECWRITE},
      {"H_RECINIT", s_H_RECINIT},
  };
  for (const auto& [name, fn] : kFns) r.add(name, fn);
}

}  // namespace vd
