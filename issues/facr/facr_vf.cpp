// VF_FACR: has the document any line.
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "issues/facr/facr_ops.h"
#include "issues/facr/facr_ops_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;

bool VF_FACR(const xb::Value& key) {
  dbf::Table* t = facrops::lines();
  if (!t) return false;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  (void)facrops::select_lines();
  const uint32_t before = t->recno();
  const int order = t->order();
  const std::string sought = key.deref().is_string() ? key.deref().str() : std::string();
  const bool soft = rt().settings().softseek;
  (void)t->set_order(1);
  (void)t->seek(xb::Value(sought), soft);
  const bool found = t->found();
  if (found) {
    std::string here;
    (void)t->order_key(1, &here);
    if (here.rfind(sought, 0) != 0 || t->deleted())
      H_END(kEndConfig, "Indecsii fisierului " + catalog_file_name(catalog_entry("facr")) + " distrusi !");
  }
  if (!found && !soft) (void)t->go_to(before);
  (void)t->set_order(order);
  (void)wa.select(area);
  return found;
}

}  // namespace vd
