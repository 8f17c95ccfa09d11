// The declaration modules' shared helpers.
#include "framework/data/catalog.h"
#include "platform/dbf/workareas.h"
#include "reference/partners/d394t_internal.h"

namespace vd::d394t {

// Gives an empty string when the table is null, the read fails or the value is not a string; date
// below does the same with an empty date.
std::string text(dbf::Table* t, std::string_view field) {
  xb::Value v;
  return t && t->get(field, &v).ok() && v.is_string() ? v.str() : "";
}

xb::Date date(dbf::Table* t, std::string_view field) {
  xb::Value v;
  return t && t->get(field, &v).ok() && v.is_date() ? v.date() : xb::Date{};
}

// Gives 0 when the alias has no open table or the field is absent, so callers must allow a zero
// width.
size_t width(std::string_view alias, std::string_view field) {
  dbf::Table* t = table_of(alias);
  int i = t ? t->field_index(field) : -1;
  return i < 0 ? 0 : t->fields()[static_cast<size_t>(i)].len;
}

// The table is taken only when the alias is catalogued and its guard opened, so table() tells
// callers whether the file is usable.
UserFile::UserFile(const char* alias) {
  if (catalog_entry(alias) <= 0) return;
  guard_.emplace(AliasList(alias), "S");
  if (guard_->ok()) table_ = table_of(alias);
}

}  // namespace vd::d394t
