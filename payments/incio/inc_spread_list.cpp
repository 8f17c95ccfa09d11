// H_INCMREPS: the spread of an amount shown as an editable list.  Enter
// (or a double click) changes the allocation of the current row in place,
// Space takes a row in or out; the title follows the remainder.
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "payments/incio/inc_io.h"
#include "payments/incio/inc_io_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/transform.h"
#include "ui/browse/list.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"

namespace vd {

using xb::Value;

namespace {

// Screens this wide or narrower get the narrow layout without code and type columns.
constexpr int kNarrow = 40;

double round2(double v) { return std::round(v * 100) / 100; }

// One instance is shared through shared_ptr by the column blocks and the key actions, so an edit
// is seen by every cell at once.
struct Spread {
  std::string firm;
  double sum = 0, rest = 0;
  std::vector<IncAllocation> rows;
  bool narrow = false;
  const char* picture() const { return narrow ? "99999.99" : "999999999999.99"; }
  // rest is the sum less every allocation, rounded to cents.
  void recompute() {
    double given = 0;
    for (const IncAllocation& r : rows) given += r.allocated;
    rest = round2(sum - given);
  }
  std::string amount(double v, int width) const {
    return xb::transform(Value::num(v, 2), narrow ? "99999.99" : "999999999999.99", xb::Runtime::current().settings())
        .substr(0, static_cast<size_t>(width));
  }
  std::string title() const {
    const auto& s = xb::Runtime::current().settings();
    auto str = [&](double v, int w) {
      // The picture is w - 3 nines and ".99": width 8 gives "99999.99", width 15 gives
      // "999999999999.99", matching picture().
      return xb::transform(Value::num(v, 2), std::string(static_cast<size_t>(w - 3), '9') + ".99", s);
    };
    if (narrow) return "Suma:" + str(sum, 8) + " Ramas:" + str(rest, 8);
    return "Client:" + firm + " Suma:" + str(sum, 15) + " Ramas:" + str(rest, 15);
  }
};

// Rows are numbered from 1. A non-number or an out-of-range row gives nullptr, so cells show NIL
// and the actions beep.
IncAllocation* row_at(Spread& s, const Value& n) {
  const int i = n.is_number() ? static_cast<int>(n.n()) : 0;
  return i >= 1 && i <= static_cast<int>(s.rows.size()) ? &s.rows[static_cast<size_t>(i - 1)] : nullptr;
}

using Cell = std::function<Value(const IncAllocation&)>;

Value column(const std::shared_ptr<Spread>& s, const std::string& heading, Cell cell, const std::string& picture = "") {
  Value block = native_block([s, cell](xb::Runtime&, std::span<Value> a) {
    IncAllocation* r = a.empty() ? nullptr : row_at(*s, a[0]);
    return r ? cell(*r) : Value();
  });
  return H_NEWLCOLUMN(Value(heading), block, picture.empty() ? Value() : Value(picture));
}

Value columns(const std::shared_ptr<Spread>& s) {
  const std::string pic = s->picture();
  xb::Array c;
  // X marks each row with a positive allocation.
  c.push_back(column(s, " ", [](const IncAllocation& r) { return Value(r.allocated > 0 ? "X" : " "); }));
  if (!s->narrow) c.push_back(column(s, "  Cod  ", [](const IncAllocation& r) { return Value(r.client); }));
  if (!s->narrow) c.push_back(column(s, " Tip ", [](const IncAllocation& r) { return Value(r.type); }));
  c.push_back(column(s, "  Nr  ", [](const IncAllocation& r) { return Value(r.number); }));
  c.push_back(column(s, "   Data   ", [](const IncAllocation& r) { return Value(r.date); }));
  c.push_back(column(s, s->narrow ? "Neincasat" : "   Neincasat   ",
                     [](const IncAllocation& r) { return Value::num(r.due(), 2); }, pic));
  c.push_back(column(s, s->narrow ? "Repartiz" : "   Repartizat  ",
                     [](const IncAllocation& r) { return Value::num(r.allocated, 2); }, pic));
  return Value::array(std::move(c));
}

void show_title(const Window& w, const Spread& s) {
  w.set(W_TITLE, Value(s.title()));
  const con::Rect r = w.rect();
  const int inset = w.framed() ? 1 : 0;
  const int prev = H_SETCOLOR(C_TITLE);
  con::console().screen().put(r.top + inset, r.left + inset, H_PADC(s.title(), static_cast<size_t>(w.inner_width())),
                              con::console().color());
  H_SETCOLOR(prev);
}

void changed(const Window& w, Spread& s) {
  s.recompute();
  HL_REFRALL(w);
  show_title(w, s);
}

// The allocation of the current row typed over its cell.
void edit_row(const Window& w, Spread& s) {
  const ListPos p = list_pos(w);
  IncAllocation* r = row_at(s, Value::num(p.row));
  if (!r) return H_BEEPKEY(), void();
  const xb::Array& state = w.slot(W_STATE).arr();
  const xb::Array& cols = w.slot(W_ITEMS).arr();
  // Places the edit field over the allocation cell. The screen row is state[1] plus the list line
  // less one, and the column is state[2] plus the last column's LC_POS offset.
  const int row = static_cast<int>(state[1].deref().n()) + p.line - 1;
  // The allocation is the last column; its offset from the contents' left.
  const double offset = cols.back().deref().arr()[LC_POS - 1].deref().n();
  const int col = static_cast<int>(state[2].deref().n()) + static_cast<int>(offset);
  auto cell = std::make_shared<Value>(Value::num(r->allocated, 2));
  // A row may hold at most the smaller of its due and its allocation plus the remainder. With due
  // 100, allocation 30 and rest 20, the most is 50.
  const double most = std::min(r->due(), round2(r->allocated + s.rest));
  Value block = native_block([cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].deref().is_nil()) *cell = a[0].deref();
    return *cell;
  });
  Value valid = native_block([cell, most](xb::Runtime&, std::span<Value>) {
    // A non-number is taken as -1, so it fails the check.
    const double v = cell->is_number() ? cell->n() : -1;
    return Value(H_VALID(v >= 0 && v <= most, "Suma incorecta!"));
  });
  Value field = GETNEW(0, 0, block, "REPARTIZ", s.picture(), {}, valid);
  const int width = static_cast<int>(std::string(s.picture()).size());
  Window form = H_NEWGETWINDOW("", row, col, row, col + width - 1, {}, w.slot(W_PALETTE), Value::array({field}));
  form.set(W_FRAME, {});
  const Value accepted = H_POPUPWINDOW(form);
  // Escape or a non-number leaves the allocation as it was.
  if (!accepted.is_logical() || !accepted.logical() || !cell->is_number()) return;
  r->allocated = round2(cell->n());
  changed(w, s);
}

void toggle_row(const Window& w, Spread& s) {
  IncAllocation* r = row_at(s, Value::num(list_pos(w).row));
  if (!r) return H_BEEPKEY(), void();
  // Switching on takes the smaller of due and rest. When rest is 0 the row gets 0 and stays
  // unmarked.
  r->allocated = r->allocated > 0 ? 0 : std::min(r->due(), s.rest);
  changed(w, s);
}

Value action(const std::shared_ptr<Spread>& s, void (*run)(const Window&, Spread&)) {
  return native_block([s, run](xb::Runtime&, std::span<Value>) {
    const Window a = H_ACTWINDOW();
    // Runs only when the active window is a list.
    if (a.kind() == 'l') run(a, *s);
    return Value();
  });
}

}  // namespace

bool H_INCMREPS(const std::string& firm, double sum, xb::Date date, std::vector<IncAllocation>& rows, double& rest,
                std::string& err) {
  auto s = std::make_shared<Spread>();
  // The list opens only after inc_spread has filled the rows and the remainder.
  if (!inc_spread(firm, sum, date, s->rows, s->rest, err)) return false;
  s->firm = incio::pad(firm, 7);
  s->sum = round2(sum);
  const int screen_rows = con::console().screen().rows(), screen_cols = con::console().screen().cols();
  s->narrow = screen_cols <= kNarrow;
  const int n = static_cast<int>(s->rows.size());
  Coord top, bottom;
  if (s->narrow) {
    top = 0;
    bottom = screen_rows - 1;
  } else {
    const int height = std::clamp(n + 5, 15, std::max(15, screen_rows - 3));
    top = std::max(0, (screen_rows - height) / 2);
    bottom = *top + height - 1;
  }
  Window w = H_NEWLISTWINDOW("", top, s->narrow ? Coord(0) : Coord(), bottom, Value(s->title()), Value(), columns(s),
                             Value::array({Value::num(n ? 1 : 0), Value::num(1), Value::num(n)}));
  kind::set_func_key_action(w, 13, "ENTER      - Modificare  ", action(s, edit_row));
  kind::set_func_key_action(w, con::K_LDBLCLK, "DblClick   - Modificare  ", action(s, edit_row));
  kind::set_func_key_action(w, ' ', "Space      - Selectare/Deselectare  ", action(s, toggle_row));
  // Esc closes the list.
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(true));
  H_POPUPWINDOW(w);
  // Always returns true once the list closes, with rows and rest as edited; Esc does not discard
  // changes.
  rows = s->rows;
  rest = s->rest;
  return true;
}

}  // namespace vd
