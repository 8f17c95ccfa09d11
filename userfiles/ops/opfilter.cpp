// The filter of a running operation and the walk of the current user file
// under it.
#include "userfiles/ops/opfilter.h"

#include "framework/data/disk_status.h"
#include "userfiles/ops/ops_internal.h"

#include <optional>

#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"

namespace vd::sal {

std::optional<OperationFilter>& operation_filter_slot() {
  static std::optional<OperationFilter> f;
  return f;
}

namespace {

// Whether a field's value begins with the filter's value: texts by their
// beginning (an empty value lets everything through), other types equal.
bool begins_with(const xb::Value& field, const xb::Value& value) {
  const xb::Value& f = field.deref();
  const xb::Value& v = value.deref();
  if (v.is_nil()) return true;
  if (f.is_string() && v.is_string()) return f.str().compare(0, v.str().size(), v.str()) == 0;
  if (f.is_number() && v.is_number()) return f.n() == v.n();
  if (f.is_date() && v.is_date()) return f.date().dtos() == v.date().dtos();
  if (f.is_logical() && v.is_logical()) return f.logical() == v.logical();
  return false;
}

bool table_passes(dbf::Table& t, const OperationFilter& f) {
  if (t.eof() || f.field_pos < 1) return false;
  xb::Value v;
  if (!t.get(f.field_pos - 1, &v).ok()) return false;
  return begins_with(v, f.value);
}

// Without an index the walk skips the records that do not pass.
void skip_to_passing(dbf::Table& t, const OperationFilter& f) {
  while (!t.eof() && !table_passes(t, f))
    if (!t.skip(1).ok()) break;
}

}  // namespace

void build_operation_filter(const Definition& d) {
  operation_filter_slot().reset();
  if (nl::trim(d.filter_field).empty()) return;
  OperationFilter f;
  f.code = nl::trim(d.filter_field);
  f.value = run_formula(compile_formula(d.filter_value)).deref();
  if (const Field* fd = field(f.code)) {
    f.order = fd->index_order;
    f.field_pos = fd->table_pos;
  }
  operation_filter_slot() = std::move(f);
}

void drop_operation_filter() { operation_filter_slot().reset(); }

}  // namespace vd::sal

namespace vd::salops {

KeepOperationFilter::KeepOperationFilter() : saved_(sal::operation_filter_slot()) {}
KeepOperationFilter::~KeepOperationFilter() { sal::operation_filter_slot() = std::move(saved_); }

}  // namespace vd::salops

namespace vd::sal {

const OperationFilter* operation_filter() { return operation_filter_slot() ? &*operation_filter_slot() : nullptr; }

void XOP_GOTOP() {
  dbf::Table* t = current_table();
  if (!t) return;
  const OperationFilter* f = operation_filter();
  if (f && f->order > 0 && f->order <= t->order_count()) {
    if (t->set_order(f->order).ok() && t->seek(f->value, false).ok()) return;
  }
  (void)t->go_top();
  if (f) skip_to_passing(*t, *f);
}

bool XOP_EOF() {
  dbf::Table* t = current_table();
  if (!t || t->eof()) return true;
  const OperationFilter* f = operation_filter();
  // In the field's order the walk ends at the first record past the value.
  return f && !table_passes(*t, *f);
}

void XOP_SKIP() {
  dbf::Table* t = current_table();
  if (!t || t->eof()) return;
  vd::nl::disk_ok(t->skip(1));
  const OperationFilter* f = operation_filter();
  if (f && !(f->order > 0 && t->order() == f->order)) skip_to_passing(*t, *f);
}

bool XOP_FILTER(bool from_buffer) {
  const OperationFilter* f = operation_filter();
  if (!f) return true;
  if (from_buffer) return begins_with(buffer_value(f->code), f->value);
  dbf::Table* t = current_table();
  return t && table_passes(*t, *f);
}

}  // namespace vd::sal
