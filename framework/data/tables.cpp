/*
 * Small reads of the tables open in the work areas, reached by catalogue alias through areas(). An
 * area number of 0 or less from area_of means the alias is not open; table_of then gives nullptr
 * and select_alias false. field_of turns a null table, an unknown field or a failed read into NIL,
 * so text_of and nb_upd_of fall back to "" and 0.
 */
#include "framework/data/tables.h"

#include "framework/data/catalog.h"
#include "platform/dbf/workareas.h"

namespace vd::nl {

dbf::Table* table_of(std::string_view alias) {
  const int area = areas().area_of(alias);
  return area > 0 ? areas().table(area) : nullptr;
}

bool select_alias(std::string_view alias) {
  const int area = areas().area_of(alias);
  return area > 0 && areas().select(area).ok();
}

xb::Value field_of(dbf::Table* tb, std::string_view field) {
  xb::Value v;
  if (!tb || tb->field_index(field) < 0 || !tb->get(field, &v).ok()) return xb::Value();
  return v;
}

std::string text_of(dbf::Table* tb, std::string_view field) {
  xb::Value v = field_of(tb, field);
  return v.is_string() ? v.str() : std::string();
}

int nb_upd_of(dbf::Table* tb) {
  xb::Value v = field_of(tb, "NB_UPD");
  // A non-numeric or unreadable NB_UPD counts as 0; a fraction is cut toward zero by the cast.
  return v.is_number() ? static_cast<int>(v.n()) : 0;
}

bool catalogued(std::string_view alias) { return catalog_entry(alias) > 0; }

xb::Value call_named(std::string_view name, std::vector<xb::Value> args) {
  // An unregistered name gives NIL without calling the runtime.
  if (!registered(name)) return xb::Value();
  return rt().call(name, std::span<xb::Value>(args));
}

void make_private(const std::string& name, xb::Value v) { rt().make_private(name, std::move(v)); }

}  // namespace vd::nl
