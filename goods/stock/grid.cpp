// Record grids for scripts: place a table on the n-th record that passes a
// condition, or ask whether any record does.
#include <cmath>

#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"
#include "ui/form/block.h"

namespace vd {

namespace {

using xb::Value;

bool passes(const Value& cond) {
  if (cond.deref().is_nil()) return true;
  Value v = eval_action(cond.deref());
  return v.is_logical() && v.logical();
}

// The open table of an alias with its area selected for the scope's length.
struct AliasArea {
  nl::AreaRestore keep;
  dbf::Table* table = nullptr;
  explicit AliasArea(const Value& alias) {
    if (!alias.deref().is_string()) return;
    const int area = nl::areas().area_of(stock::trim(alias.deref().str()));
    if (area > 0 && nl::areas().select(area).ok()) table = nl::areas().table(area);
  }
};

}  // namespace

bool XGRID_SETPOS(const Value& n, const Value& alias, const Value& cond) {
  const char* const refused = "xgrid_setpos() -parametru eronat!";
  if (!n.deref().is_number() || n.deref().n() < 1) stock::fatal(refused);
  AliasArea a(alias);
  if (!a.table) stock::fatal(refused);
  double left = std::floor(n.deref().n());
  for (dbf::Status s = a.table->go_top(); s.ok() && !a.table->eof(); s = a.table->skip(1))
    if (passes(cond) && --left == 0) return true;
  stock::fatal(refused);
}

bool XGRID_EMPTY(const Value& alias, const Value& cond) {
  AliasArea a(alias);
  if (!a.table) return true;
  const uint32_t at = a.table->recno();
  bool empty = true;
  for (dbf::Status s = a.table->go_top(); s.ok() && !a.table->eof() && empty; s = a.table->skip(1))
    empty = !passes(cond);
  (void)a.table->go_to(at);
  return empty;
}

namespace {

Value s_setpos(xb::Args& a) { return Value(XGRID_SETPOS(a[1], a[2], a[3])); }
Value s_empty(xb::Args& a) { return Value(XGRID_EMPTY(a[1], a[2])); }

const xb::FunctionEntry kGridFunctions[] = {{"XGRID_SETPOS", s_setpos}, {"XGRID_EMPTY", s_empty}};

}  // namespace

XB_REGISTRATION void register_grid_functions(xb::Registry& r) { r.add(kGridFunctions); }

}  // namespace vd
