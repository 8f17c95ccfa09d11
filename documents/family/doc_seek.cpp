// The document lookups' checked seek.
#include "documents/family/doc_seek.h"

#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::docseek {

using namespace ref::detail;

// The caller's work area and the table's order are saved here and put back at the end; the record
// number is put back only after an exact seek misses.
bool checked_seek(const std::string& alias, int order, const std::string& key,
                  const std::function<void(dbf::Table*, bool, bool)>& on_record) {
  dbf::Table* t = table_of(alias);
  if (!t) return false;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  (void)select_alias(alias);
  const uint32_t before = t->recno();
  const int was = t->order();
  const bool soft = rt().settings().softseek;
  (void)t->set_order(order);
  (void)t->seek(xb::Value(key), soft);
  const bool found = t->found();
  if (found) {
    std::string here;
    (void)t->order_key(order, &here);
    // `rfind(key, 0) == 0` tests for a prefix: seeking "AB" may find "ABC", but finding "AX" ends
    // the program.
    if (here.rfind(key, 0) != 0 || t->deleted())
      H_END(kEndConfig, "Indecsii fisierului " + catalog_file_name(catalog_entry(alias)) + " distrusi !");
  }
  // A soft seek that misses stays wherever the seek left the table.
  if (!found && !soft) (void)t->go_to(before);
  if (on_record) on_record(t, found, soft);
  (void)t->set_order(was);
  (void)wa.select(area);
  return found;
}

}  // namespace vd::docseek
