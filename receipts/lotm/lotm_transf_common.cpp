// The walk over the selected lots and the small readers the lot
// operations share.
#include "framework/data/disk_status.h"
#include "receipts/lotm/lotm_transf_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/window/window.h"

namespace vd::lotm_transf {

using namespace ref::detail;
using xb::Value;

// Zero stands for every failure: no table, an unreadable field or a value that is not a number.
double number_of(dbf::Table* t, const char* field) {
  Value v;
  return t && t->get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

// The cast truncates, so an NB_UPD of 3.9 reads as 3.
int counter_of(dbf::Table* t) { return static_cast<int>(number_of(t, "NB_UPD")); }

std::optional<Value> article_field(const std::string& codmat, const char* field) {
  dbf::Table* t = table_of("nomm");
  if (!t || xb::text::rtrim(codmat).empty()) return std::nullopt;
  const uint32_t here = t->recno();
  const int order = t->order();
  std::optional<Value> out;
  // The seek alone is not enough: the record must be live and its trimmed COD must equal the
  // trimmed code. Found or not, nomm's order and place are restored.
  if (t->set_order(1).ok() && t->seek(Value(codmat), false).ok() && t->found() && !t->deleted() &&
      xb::text::rtrim(text_of(t, "COD")) == xb::text::rtrim(codmat)) {
    Value v;
    if (t->get(field, &v).ok()) out = v;
  }
  (void)t->set_order(order);
  (void)t->go_to(here);
  return out;
}

void for_each_selected(const std::function<void(dbf::Table&)>& each) {
  dbf::Table* t = table_of("lotm");
  if (!t) return;
  const Value* v = rt().var("X_WFILE");
  const Window browse = Window::from(v ? v->deref() : Value());
  const uint32_t here = t->recno();
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted()) continue;
    const uint32_t at = t->recno();
    // With no browse window every live lot counts; with one, its filter decides. The callback may
    // move the table, so the walk goes back to the lot before the next skip.
    if (browse && !HF_FILTER(browse)) continue;
    (void)select_alias("lotm");
    (void)t->go_to(at);
    each(*t);
    (void)t->go_to(at);
  }
  (void)t->go_to(here);
  (void)select_alias("lotm");
}

}  // namespace vd::lotm_transf
