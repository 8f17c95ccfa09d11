// VF_TRAN, VF_TRAN5 and TRAN_PROV.
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "receipts/tranl/tran_lookup.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;

namespace {

bool find_in_order(int order_no, const xb::Value& key, xb::Value* name, xb::Value* nb_upd) {
  if (name) *name = xb::Value(std::string());
  if (nb_upd) *nb_upd = xb::Value::num(0);
  dbf::Table* t = table_of("tran");
  if (!t) return false;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  (void)select_alias("tran");
  const uint32_t before = t->recno();
  const int order = t->order();
  const std::string sought = key.deref().is_string() ? key.deref().str() : std::string();
  const bool soft = rt().settings().softseek;
  (void)t->set_order(order_no);
  (void)t->seek(xb::Value(sought), soft);
  const bool found = t->found();
  if (found) {
    std::string here;
    (void)t->order_key(order_no, &here);
    if (here.rfind(sought, 0) != 0 || t->deleted())
      H_END(kEndConfig, "Indecsii fisierului " + catalog_file_name(catalog_entry("tran")) + " distrusi !");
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

}  // namespace

bool VF_TRAN(const xb::Value& number, xb::Value* name, xb::Value* nb_upd) {
  return find_in_order(1, number, name, nb_upd);
}

bool VF_TRAN5(const xb::Value& key, xb::Value* name, xb::Value* nb_upd) { return find_in_order(5, key, name, nb_upd); }

std::string TRAN_PROV(const std::string& origin) {
  if (origin == "I") return "IMPORT      ";
  if (origin == "C") return "INTERN      ";
  if (origin == "P") return "PRODUCTIE   ";
  if (origin == "S") return "SERVICI     ";
  return std::string(12, ' ');
}

}  // namespace vd
