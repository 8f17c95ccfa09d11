// Supplementary fields of a reference table (user-defined fields after
// NB_UPD): their descriptors <ALIAS>_CS follow the record buffer, and the
// form shows them below the table's own fields, as many as fit.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"

namespace vd::ref {

using namespace detail;

namespace {

std::string cs_var(const RefTable& t) { return upper(t.alias) + "_CS"; }

xb::Value descriptors(const RefTable& t) {
  const xb::Value* v = rt().var(cs_var(t));
  return v && v->deref().is_array() ? v->deref() : xb::Value();
}

std::string slot_text(const xb::Value& d, CsSlot s) {
  const xb::Value& v = d.arr()[s - 1].deref();
  return v.is_string() ? v.str() : std::string();
}

}  // namespace

bool has_supplementary(const RefTable& t) {
  dbf::Table* tb = table_of(t.alias);
  if (!tb) return false;
  int at = tb->field_index("NB_UPD");
  if (at < 0) return false;
  const auto& fields = tb->fields();
  return std::any_of(fields.begin() + at + 1, fields.end(), [](const dbf::Field& f) { return f.type != 'M'; });
}

void supl_load(const RefTable& t) {
  if (!has_supplementary(t)) return;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  (void)select_alias(t.alias);
  xb::Value cs = H_CSUPL(t.form_cols);
  (void)wa.select(area);
  for (xb::Value& d : cs.arr()) d.deref().arr()[CS_VALUE - 1] = buffer(t, slot_text(d.deref(), CS_NAME));
  rt().assign(cs_var(t), cs);
}

void supl_store(const RefTable& t) {
  xb::Value cs = descriptors(t);
  if (cs.is_nil()) return;
  for (const xb::Value& d : cs.arr()) set_buffer(t, slot_text(d.deref(), CS_NAME), d.deref().arr()[CS_VALUE - 1]);
}

namespace {

// The form's rows left out: those of optional fields the table lacks
// (the form moves the rows under them up).
int dropped_rows(const RefTable& t) {
  dbf::Table* tb = table_of(t.alias);
  std::vector<int> rows;
  for (const FormItem& item : t.form)
    if (item.optional && !(tb && tb->field_index(item.field) >= 0) &&
        std::find(rows.begin(), rows.end(), item.row) == rows.end())
      rows.push_back(item.row);
  return static_cast<int>(rows.size());
}

}  // namespace

int supl_rows(const RefTable& t, int first_row) {
  const int dropped = dropped_rows(t);
  xb::Value cs = descriptors(t);
  if (cs.is_nil() || cs.arr().empty()) return 0;
  const int screen = con::console().screen().rows();
  const int room = first_row >= 0 ? screen - 1 - kTitledFormChrome - first_row : screen - 1 - (t.form_rows - dropped);
  return std::max(0, std::min(static_cast<int>(cs.arr().size()), room));
}

// Under the member's own rows, inside the window however many of those
// the table left out.
void supl_items(const RefTable& t, const std::string& op, xb::Array& items, int first_row) {
  xb::Value cs = descriptors(t);
  const int dropped = dropped_rows(t);
  const int rows = supl_rows(t, first_row);
  if (rows <= 0) return;
  const int count = static_cast<int>(cs.arr().size());
  const int shown = rows < count ? rows - 1 : count;
  const int first = first_row >= 0 ? first_row : t.form_rows - dropped - 2;
  const int status = op == "A" || op == "E" ? kValidated : kLocked;
  xb::Value list = xb::Value::array(std::move(items));
  for (int i = 1; i <= shown; ++i) H_CSGETA(i, first + i - 1, xb::Value::num(status), list, cs);
  if (shown < count) H_CSSAYA(count - shown, first + shown, list);
  items = std::move(list.arr());
}

}  // namespace vd::ref
