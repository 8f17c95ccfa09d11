// Implicit lookups: a field of the record of another kind whose primary key
// the current record's fields give.  The found record stays current in the
// other table, so that the next lookup with the same key does not seek.
#include <optional>

#include "framework/data/catalog.h"
#include "framework/data/recbuf.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"

namespace vd::sal {

using xb::Value;

namespace {

// Whether the current record's primary key begins with the sought value.
bool key_begins(dbf::Table& t, const Value& sought) {
  if (t.eof() || t.order_count() < 1) return false;
  const Value key = nl::rt().eval(t.order_info(1).key);
  if (key.is_string() && sought.is_string()) return key.str().compare(0, sought.str().size(), sought.str()) == 0;
  if (key.is_number() && sought.is_number()) return key.n() == sought.n();
  if (key.is_date() && sought.is_date()) return key.date() == sought.date();
  return false;
}

Value read_field(dbf::Table& t, int index) {
  Value v;
  if (!t.get(index, &v).ok()) return vd::empty_value(t.fields()[static_cast<size_t>(index)]);
  return v;
}

bool walked_by_export(const std::string& p) {
  if (!nl::registered("X_NOSEARCH")) return false;
  const Value r = nl::call_named("X_NOSEARCH", {Value(p)}).deref();
  return r.is_logical() && r.logical();
}

Value walked_field(int area, std::string_view table_field) {
  dbf::Table* t = nl::areas().table(area);
  const int index = t ? t->field_index(nl::upper(nl::trim(table_field))) : -1;
  if (index < 0) return Value();
  if (t->eof()) return vd::empty_value(t->fields()[static_cast<size_t>(index)]);
  return read_field(*t, index);
}

}  // namespace

Value IMPI(std::string_view prefix, std::string_view key_expr, std::string_view table_field) {
  const std::string p = nl::upper(nl::trim(prefix));
  const int position = SAL_FINDEX(p);
  const int area = position ? catalog_entry(p) : 0;
  if (area == 0) return Value();
  // An export walking that kind reads the record it stands on, whatever key
  // the caller's fields would make.
  if (walked_by_export(p)) return walked_field(area, table_field);
  // The key is made of the caller's field variables: evaluated before anything moves.
  const Value sought = nl::rt().eval(key_expr);
  nl::AreaRestore caller_area;
  KeepXFile keep;
  std::optional<nl::KeepOrder> caller_record;
  if (caller_area.area() == area && nl::areas().used(area)) caller_record.emplace(nl::areas().table(area));
  std::optional<AliasGuard> opened;
  if (!nl::areas().used(area)) opened.emplace(AliasList(nl::lower(p)), "S");
  dbf::Table* t = nl::areas().table(area);
  if (!t || t->order_count() < 1) return Value();
  const int index = t->field_index(nl::upper(nl::trim(table_field)));
  if (index < 0) return Value();
  X_SETFIS(position);
  (void)nl::areas().select(area);
  if (!t->deleted() && key_begins(*t, sought)) return read_field(*t, index);
  const Value holds = native_block([sought](xb::Runtime&, std::span<Value>) {
    dbf::Table* at = nl::areas().table();
    return Value(at && key_begins(*at, sought));
  });
  if (H_VFCODE(sought, holds, 1)) return read_field(*t, index);
  return vd::empty_value(t->fields()[static_cast<size_t>(index)]);
}

}  // namespace vd::sal
