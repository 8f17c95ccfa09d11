// VF_LOTM: does a lot with this key exist.
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "receipts/lotm/lotm_ops.h"
#include "receipts/lotm/lotm_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;

bool VF_LOTM(const xb::Value& key, xb::Value* name, xb::Value* nb_upd) {
  if (name) *name = xb::Value(std::string());
  if (nb_upd) *nb_upd = xb::Value::num(0);
  dbf::Table* t = lotmops::lots();
  if (!t) return false;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  (void)select_alias("lotm");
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
      H_END(kEndConfig, "Indecsii fisierului " + catalog_file_name(catalog_entry("lotm")) + " distrusi !");
  }
  if (found || soft) {
    if (nb_upd && !t->eof()) *nb_upd = xb::Value::num(nb_upd_of(t));
  } else {
    (void)t->go_to(before);
  }
  (void)t->set_order(order);
  (void)wa.select(area);
  return found;
}

}  // namespace vd
