// The locks, the appends and the tables the document and record importers share.
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::pac {

using ref::detail::catalogued;
using ref::detail::select_alias;
using ref::detail::table_of;

bool lock_open(const std::vector<const char*>& aliases) {
  for (const char* a : aliases)
    if (table_of(a) && !(select_alias(a) && H_FILLOCK())) return false;
  return true;
}

void unlock_open(const std::vector<const char*>& aliases) {
  for (const char* a : aliases)
    if (dbf::Table* t = table_of(a)) (void)t->unlock();
}

void append_record(const char* alias) {
  dbf::Table* t = table_of(alias);
  (void)select_alias(alias);
  uint32_t last = 0;
  if (!t || !t->lastrec(&last).ok()) refuse("");
  if (!current_transaction().empty()) H_WRITETRANSACTION(alias, last + 1, "A");
  if (!H_ADDREC()) refuse("");
}

bool open_family_tables(const xb::Value& save, const FamilyTables& tables, bool import) {
  for (const char* a : tables.own)
    if (!H_USEALIAS(a, save)) return false;
  if (import && catalogued("inc") && !H_USEALIAS("inc", save)) return false;
  for (const char* a : tables.around)
    if (catalogued(a) && !H_USEALIAS(a, save)) return false;
  for (const char* a : tables.shared)
    if (catalogued(a) && !H_USEALIAS(a, save, "S")) return false;
  return true;
}

}  // namespace vd::pac
