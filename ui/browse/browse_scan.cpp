// The browse's reading of its table: the column slots, the work-area
// guard, the filter test and the moves that keep to the index range.
#include <algorithm>

#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/transform.h"
#include "ui/form/block.h"
#include "ui/browse/browse_internal.h"

namespace vd::browse {

namespace {
const xb::Value kNil;
}

const xb::Value& at(const xb::Value& array, size_t i) {
  const xb::Value& a = array.deref();
  if (!a.is_array() || i == 0 || a.arr().size() < i) return kNil;
  return a.arr()[i - 1].deref();
}

// A slot to write; writes to what is not an array (a script's mistake)
// land in a scratch value instead of failing.
xb::Value& ref_at(const xb::Value& array, size_t i) {
  static xb::Value scratch;
  if (!array.deref().is_array() || i == 0) return scratch = xb::Value();
  xb::Array& a = array.deref().arr();
  if (a.size() < i) a.resize(i);
  return a[i - 1];
}

int num(const xb::Value& array, size_t i, int def) {
  const xb::Value& v = at(array, i);
  return v.is_number() ? static_cast<int>(v.n()) : def;
}

std::string text(const xb::Value& array, size_t i) {
  const xb::Value& v = at(array, i);
  return v.is_string() ? v.str() : std::string();
}

bool has_option(const xb::Value& column, char option) {
  return text(column, FC_OPTIONS).find(option) != std::string::npos;
}
bool visible(const xb::Value& column) { return !has_option(column, 'N'); }
bool filterable(const xb::Value& column) { return at(column, FC_FILTER).is_block(); }
bool selectable(const xb::Value& column) { return visible(column) && !has_option(column, 'L'); }

xb::Array& columns(const Window& w) {
  static xb::Array none;
  none.clear();
  const xb::Value& v = w.slot(W_ITEMS).deref();
  return v.is_array() ? v.arr() : none;
}

int st(const Window& w, FwState s) { return num(w.slot(W_STATE), s); }
void set_st(const Window& w, FwState s, int v) { ref_at(w.slot(W_STATE), s) = xb::Value::num(v); }
int pos(const Window& w, FwPos p) { return num(w.slot(W_PARAMS), p); }
void set_pos(const Window& w, FwPos p, int v) { ref_at(w.slot(W_PARAMS), p) = xb::Value::num(v); }

int current_column(const Window& w) {
  const int n = pos(w, FP_COLUMN);
  return n >= 1 && n <= static_cast<int>(columns(w).size()) ? n : 0;
}

const xb::Value* column_at(const Window& w, int n) {
  xb::Array& cols = columns(w);
  if (n < 1 || n > static_cast<int>(cols.size())) return nullptr;
  return &cols[static_cast<size_t>(n - 1)];
}

xb::Value column_value(const xb::Value& column) { return eval_action(at(column, FC_VALUE)); }

std::string column_text(const xb::Value& column) {
  const xb::Value v = column_value(column);
  const std::string pic = text(column, FC_PICTURE);
  std::string s = xb::transform(v, pic, xb::Runtime::current().settings());
  s.resize(text(column, FC_HEADING).size(), ' ');
  return s;
}

// --- The work area -------------------------------------------------------------------------

AreaScope::AreaScope(const Window& w, bool in_area) : w_(w) {
  dbf::WorkAreas& wa = dbf::WorkAreas::of(xb::Runtime::current());
  if (in_area) {
    table_ = wa.table();
    return;
  }
  area_ = wa.current();
  restore_ = true;
  reenter();
  if (table_) order_ = table_->order();
  if (table_) set_wanted_order();
}

void AreaScope::set_wanted_order() const {
  const int want = pos(w_, FP_ORDER);
  if (want >= 0 && at(w_.slot(W_PARAMS), FP_ORDER).is_number()) (void)table_->set_order(want);
}

// Code the browse runs while it waits (helps, function keys, hot keys)
// may select another area or order and leave it so: the browse takes its
// own back before it reads or paints a row.
void AreaScope::reenter() {
  if (!restore_) return;
  dbf::WorkAreas& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const xb::Value& a = at(w_.slot(W_PARAMS), FP_AREA);
  const int target = a.is_number() ? static_cast<int>(a.n()) : a.is_string() ? wa.area_of(a.str()) : area_;
  table_ = nullptr;
  // An alias no area holds shows nothing rather than another table.
  if (target <= 0 || (target != wa.current() && !wa.select(target).ok())) return;
  table_ = wa.table();
  if (table_ && order_ >= 0) set_wanted_order();
}

AreaScope::~AreaScope() {
  if (!restore_) return;
  if (table_ && order_ >= 0) (void)table_->set_order(order_);
  (void)dbf::WorkAreas::of(xb::Runtime::current()).select(area_);
}

// --- The filter test and the index range ----------------------------------------------------

namespace {

bool filters_pass(const Window& w) {
  if (st(w, FS_FILTERROW) == 0 && st(w, FS_HIDDENFILTER) == 0) return true;
  for (const xb::Value& c : columns(w)) {
    const std::string f = text(c, FC_FTEXT);
    if (f.empty() || !filterable(c)) continue;
    const xb::Value ok = eval_action(at(c, FC_FILTER), {column_value(c), xb::Value(f)});
    if (!ok.deref().is_logical() || !ok.deref().logical()) return false;
  }
  return true;
}

}  // namespace

// A scan stopped by a key passes nothing more.
bool passes(const Window& w) {
  if (interrupted()) return false;
  const bool ok = filters_pass(w);
  note_record(w, ok);
  return ok && !interrupted();
}

namespace {

// Where the current record's key stands against the index filter text:
// -1 below, 0 inside (begins with it), +1 above.
int range_side(const Window& w) {
  const xb::Value* c = column_at(w, st(w, FS_INDEXCOL));
  if (!c) return 0;
  const std::string f = text(*c, FC_FTEXT);
  if (f.empty()) return 0;
  const xb::Value v = column_value(*c);
  std::string s = v.deref().is_string() ? v.deref().str() : column_text(*c);
  s = s.substr(0, std::min(s.size(), f.size()));
  const int cmp = s.compare(f);
  return cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
}

std::string index_filter(const Window& w) {
  const xb::Value* c = column_at(w, st(w, FS_INDEXCOL));
  return c ? text(*c, FC_FTEXT) : std::string();
}

}  // namespace

bool below_range(const Window& w, dbf::Table& t) { return t.bof() || (!t.eof() && range_side(w) < 0); }
bool above_range(const Window& w, dbf::Table& t) { return t.eof() || range_side(w) > 0; }

namespace {

// A filter text is sought in an order of text keys; the range of an order
// of dates (shown as "aaaa.ll.zz") is found by reading from its end.
bool seekable(const Window& w, dbf::Table& t) {
  return !index_filter(w).empty() && (t.order() <= 0 || t.order_info(t.order()).type == 'C');
}

}  // namespace

bool first(const Window& w, dbf::Table& t) {
  const std::string f = index_filter(w);
  if (!(seekable(w, t) ? t.seek(xb::Value(f), true) : t.go_top()).ok()) return false;
  while (!above_range(w, t) && (below_range(w, t) || !passes(w)))
    if (interrupted() || !t.skip(1).ok()) return false;
  return !above_range(w, t);
}

bool last(const Window& w, dbf::Table& t) {
  const std::string f = index_filter(w);
  if (!seekable(w, t)) {
    if (!t.go_bottom().ok()) return false;
  } else {
    if (!t.seek(xb::Value(H_NEXTSTR(f)), true).ok()) return false;
    if (!(t.eof() ? t.go_bottom() : t.skip(-1)).ok()) return false;
  }
  if (t.eof()) return false;
  while (!below_range(w, t) && (above_range(w, t) || !passes(w)))
    if (interrupted() || !t.skip(-1).ok()) return false;
  return !below_range(w, t) && !above_range(w, t);
}

bool step(const Window& w, dbf::Table& t, int dir) {
  const uint32_t from = t.recno();
  for (;;) {
    if (!t.skip(dir).ok()) break;
    if (dir > 0 ? above_range(w, t) : below_range(w, t)) break;
    if (passes(w)) return true;
    if (interrupted()) break;
  }
  (void)t.go_to(from);
  return false;
}

int skip(const Window& w, dbf::Table& t, int n) {
  int moved = 0;
  const int dir = n < 0 ? -1 : 1;
  while (moved < std::abs(n) && step(w, t, dir)) ++moved;
  return moved * dir;
}

}  // namespace vd::browse
