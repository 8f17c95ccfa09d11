// The XF_ variables of the current document or line, as the user report
// forms ask for them row by row.
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;
using xb::Value;

bool XF_VARIABILE() {
  auto& wa = dbf::WorkAreas::of(rt());
  dbf::Table* current = wa.table(wa.current());
  dbf::Table* lines = table_of("facr");
  dbf::Table* docs = table_of("fac");
  if (current && current == lines) {
    const std::string key = text_of(lines, "TIP") + text_of(lines, "NRFAC");
    if (docs) {
      const int order = docs->order();
      const bool found = docs->set_order(1).ok() && docs->seek(Value(key), false).ok() && docs->found();
      (void)docs->set_order(order);
      if (!found) (void)docs->go_bottom(), (void)docs->skip(1);  // an empty document
    }
    FAC_INCEPUT();
    FAC_RIND();
    (void)wa.select(wa.area_of("facr"));
    return true;
  }
  FAC_INCEPUT();
  return true;
}

}  // namespace vd
