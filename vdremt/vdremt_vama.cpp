// The customs position lookup the declarations use.
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "vdremt/vdremt.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt {

using namespace mainmod;

namespace {

using xb::Value;

std::string field_text(dbf::Table& t, const char* name) {
  Value v;
  return t.get(name, &v).ok() && v.is_string() ? v.str() : "";
}

double field_number(dbf::Table& t, const char* name) {
  Value v;
  return t.get(name, &v).ok() && v.is_number() ? v.number().v : 0;
}

// Puts back the table's order however the lookup ends.
class OrderRestore {
 public:
  // The order is taken at construction and set back in the destructor, and the status of setting
  // it back is dropped.
  explicit OrderRestore(dbf::Table& t) : t_(t), order_(t.order()) {}
  ~OrderRestore() { (void)t_.set_order(order_); }
  OrderRestore(const OrderRestore&) = delete;
  OrderRestore& operator=(const OrderRestore&) = delete;

 private:
  dbf::Table& t_;
  int order_;
};

}  // namespace

// Clears name and updates first, so a missing "vama" table gives false with "" and 0. The lookup
// seeks code in order 1. It fills name from DENUM and updates from NB_UPD when the seek found the
// code, or, with softseek on, from wherever the seek stopped. On a miss without softseek, the
// record pointer goes back to where it was. The table's order is put back on every path.
bool VF_VAMA(const std::string& code, std::string& name, double& updates) {
  const int entry = catalog_entry("vama");
  dbf::Table* t = entry ? dbf::WorkAreas::of(rt()).table(entry) : nullptr;
  name.clear();
  updates = 0;
  if (!t) return false;
  OrderRestore keep(*t);
  const uint32_t before = t->recno();
  (void)t->set_order(1);
  const bool soft = rt().settings().softseek;
  (void)t->seek(Value(code), soft);
  const bool found = t->found();
  // Only on an exact seek: a hit whose VAMAPOZ does not begin with code, or a hit on a deleted
  // record, ends the run with kEndConfig.
  if (found && !soft && (field_text(*t, "VAMAPOZ").rfind(code, 0) != 0 || t->deleted()))
    H_END(kEndConfig, "Indecsii fisierului " + xb::text::trim(catalog_user_name(entry)) + " distrusi !");
  if (found || soft) {
    name = field_text(*t, "DENUM");
    updates = field_number(*t, "NB_UPD");
  } else {
    (void)t->go_to(before);
  }
  return found;
}

}  // namespace vd::vdremt
