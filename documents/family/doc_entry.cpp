// The document line entries' tables.
#include "documents/family/doc_entry.h"

#include "documents/accounts/account.h"
#include "framework/data/netlib.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::docentry {

using namespace ref::detail;
using xb::Value;

bool open_tables(const char* main, std::span<const char* const> around, std::span<const char* const> shared,
                 const Value& save) {
  // The main table opens first; if it is refused, nothing else is opened.
  if (!H_USEALIAS(main, save)) return false;
  // The `around` tables open before the `shared` ones, and the `shared` ones are tried only when
  // every `around` table opened.
  if (!nl::use_catalogued(around, save) || !nl::use_catalogued(shared, save, "S")) return false;
  // The accounts table opens with "S" sharing, and the plan check runs only after it opened.
  return H_USEALIAS("cont", save, "S") && VPLAXVER();
}

void keep_current(const Value& save, const std::string& alias) {
  dbf::Table* t = table_of(alias);
  // With no table open under the alias, the save list is left untouched.
  if (!t) return;
  // Each entry that is an array of at least four items, and whose first item matches `alias` when
  // both are upper-cased, takes the table's current record number in its fourth slot; other
  // entries are skipped.
  for (Value& e : save.deref().arr()) {
    const Value& item = e.deref();
    if (!item.is_array() || item.arr().size() < 4) continue;
    const Value& name = item.arr()[0].deref();
    if (name.is_string() && upper(name.str()) == upper(alias)) item.arr()[3] = Value::num(t->recno());
  }
}

}  // namespace vd::docentry
