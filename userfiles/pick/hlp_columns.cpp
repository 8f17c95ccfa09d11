// The columns of a pick list from its definition: a column list given by
// the caller, a definition object, or a pick-list window of tfl.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/classes.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal::pick {

namespace {

std::string centred(const std::string& title, size_t width) {
  const size_t w = std::max(width, title.size());
  const size_t left = (w - title.size()) / 2;
  return std::string(left, ' ') + title + std::string(w - title.size() - left, ' ');
}

// The field value of the list's current record.
std::function<xb::Value()> date_text(std::string table_field) {
  return [table_field] {
    const xb::Value v = field_of(current_table(), table_field);
    return xb::Value(H_DTOC(v.is_date() ? v.date() : xb::Date{}, "aaaa.ll.zz"));
  };
}

// F1 on the column's filter: the pick list its reference names.
xb::Value reference_help(const Field& f) {
  if (f.ref_kind != 'N') return {};
  const std::string code = f.trimmed_code();
  return native_block([code](xb::Runtime&, std::span<xb::Value>) { return xb::Value(SAL_HLPF(xb::Value(code))); },
                      "{|| SAL_HLPF('" + code + "')}");
}

// The table field of the first field order 1 begins with.
std::string primary_key_field() {
  for (const Field& f : fields())
    if (f.index_order == 1) return f.table_field();
  return "";
}

xb::Value named(const xb::Value& entry, std::string_view name) {
  for (const xb::Value& pair : entry.arr()) {
    const xb::Value& p = pair.deref();
    if (p.is_array() && p.arr().size() >= 2 && p.arr()[0].deref().is_string() &&
        upper(trim(p.arr()[0].deref().str())) == name)
      return p.arr()[1].deref();
  }
  return {};
}

bool is_fcolumn(const xb::Value& v) {
  const xb::Value& c = v.deref();
  return c.is_array() && c.arr().size() >= FC_POS && c.arr()[FC_VALUE - 1].deref().is_block();
}

// A list of ready browse columns, nothing else in it.
bool ready_columns(const xb::Value& list) {
  return list.is_array() && !list.arr().empty() && std::all_of(list.arr().begin(), list.arr().end(), is_fcolumn);
}

// Kind "A": one column per field entry (a code, or named attributes).
Layout entry_layout(const xb::Array& entries) {
  Layout l;
  int seen = 0;  // navigable columns so far
  for (const xb::Value& item : entries) {
    const xb::Value& e = item.deref();
    const xb::Value code = e.is_array() ? named(e, "CAMP") : e;
    const Field* f = code.is_string() ? field(trim(code.str())) : nullptr;
    if (!f) continue;
    ref::Column c = field_column(*f, true);
    if (e.is_array()) {
      const xb::Value attr = named(e, "ATRIB"), filter = named(e, "FILTRU"), order = named(e, "NINDEX");
      if (attr.is_string()) c.options = attr.str();
      if (filter.is_string()) c.filter_text = filter.str();
      if (order.is_number()) c.order = xb::to_int(order.n());
      if (named(e, "CHEIE").is_logical() && named(e, "CHEIE").logical()) l.key_field = f->table_field();
      if (named(e, "COLACT").is_logical() && named(e, "COLACT").logical()) l.active = seen + 1;
    }
    if (navigable(c.options)) ++seen;
    l.columns.push_back(std::move(c));
  }
  if (l.key_field.empty()) l.key_field = primary_key_field();
  return l;
}

// Kind "F": ready columns; without a key formula the first navigable
// column with an index order gives the value.
Layout ready_layout(const xb::Value& columns) {
  Layout l;
  l.ready = columns;
  for (const xb::Value& c : columns.arr()) {
    const xb::Array& col = c.deref().arr();
    if (!navigable_column(c)) continue;
    if (!col[FC_ORDER - 1].deref().is_number() || col[FC_ORDER - 1].deref().n() <= 0) continue;
    const xb::Value block = col[FC_VALUE - 1].deref();
    l.returned = [block](const Caller&) -> std::optional<std::string> { return as_text(eval_action(block)); };
    break;
  }
  if (!l.returned) l.key_field = primary_key_field();
  return l;
}

xb::Value object_field(xb::Instance& o, const char* name) {
  const xb::Value* v = o.field(name);
  return v ? v->deref() : xb::Value();
}

// A definition object; nullopt for kind "a" (no definition).
std::optional<Layout> object_layout(xb::Instance& o) {
  const xb::Value kind = object_field(o, "OTYPE");
  const std::string k = kind.is_string() ? kind.str() : std::string();
  if (k == "a") return std::nullopt;
  // A script's list of another shape for kind "F" gives no columns (no
  // list) rather than being read as ready columns.
  const xb::Value cols = object_field(o, "FLD_LIST");
  Layout l;
  if (k == "F" && ready_columns(cols)) l = ready_layout(cols);
  else if (k != "F" && cols.is_array()) l = entry_layout(cols.arr());
  const xb::Value title = object_field(o, "TITLE"), key = object_field(o, "KEYE"), ncol = object_field(o, "NCOL");
  if (title.is_string()) l.title = rtrim(title.str());
  if (key.is_string() && !trim(key.str()).empty()) l.key_formula = rtrim(key.str());
  if (ncol.is_number() && ncol.n() > 0) l.active = xb::to_int(ncol.n());
  return l;
}

// A pick-list window: number n, or the default ("H") one when n is 0.
std::optional<Layout> window_layout(int n) {
  const std::optional<Kind> k = current_kind();
  if (!k) return std::nullopt;
  for (const Definition& d : pick_windows(k->prefix)) {
    if (n ? d.num() != n : d.letters[0] != 'H') continue;
    Layout l;
    for (const Field& f : fields())
      if (f.open && f.file_flag(d.num()) == 'X') l.columns.push_back(field_column(f));
    l.title = d.name;
    l.key_formula = trim(d.oper[0]);
    l.active = d.nflut;
    // A window whose own active column is indexed lists in that order.
    if (d.nflut > 0 && static_cast<size_t>(d.nflut) <= l.columns.size())
      l.order = l.columns[static_cast<size_t>(d.nflut) - 1].order;
    l.key_field = primary_key_field();
    return l;
  }
  return std::nullopt;
}

}  // namespace

ref::Column field_column(const Field& f, bool contains_t) {
  ref::Column c;
  c.heading = centred(f.col_title, static_cast<size_t>(std::max(f.width, 0)));
  c.field = f.table_field();
  c.order = f.index_order;
  c.filter_help = reference_help(f);
  switch (f.type) {
    case 'N': c.filter = ref::Filter::kNumber; break;
    case 'D':
      c.value = date_text(f.table_field());
      c.heading = centred(f.col_title, 10);
      break;
    case 'T':
    case 'F':
      c.filter = f.index_order > 0 && !(contains_t && f.type == 'T') ? ref::Filter::kCode : ref::Filter::kName;
      break;
    case 'M': c.filter = ref::Filter::kNone; break;
    default: break;
  }
  return c;
}

std::optional<Layout> layout_from(const xb::Value& columns) {
  if (ready_columns(columns)) return ready_layout(columns);
  if (columns.is_array() && !columns.arr().empty()) return entry_layout(columns.arr());
  if (columns.is_object()) {
    auto* o = dynamic_cast<xb::Instance*>(columns.object().get());
    if (o && o->def().name() == "HLP_SALC")
      if (std::optional<Layout> l = object_layout(*o)) return l;
  }
  return window_layout(columns.is_number() ? xb::to_int(columns.n()) : 0);
}

}  // namespace vd::sal::pick
