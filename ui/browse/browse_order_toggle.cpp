/*
 * Builds the Ins key's block for a browse name column that works in two modes. When run, the block
 * finds the browse through the X_WFILE variable and checks that the current column is the name
 * column with an empty filter. It then rebuilds that column in the other mode and copies three
 * slots from it into the live column. The shared flag records the mode across runs.
 */
#include "ui/browse/browse_order_toggle.h"

#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_internal.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd {

namespace {

std::string heading_of(const xb::Array& col) {
  const xb::Value& h = col[FC_HEADING - 1].deref();
  return h.is_string() ? xb::text::trim(h.str()) : std::string();
}

}  // namespace

xb::Value column_order_toggle(std::shared_ptr<bool> by_order, std::function<xb::Value(bool)> column,
                              const std::string& source) {
  return native_block([by_order, column](xb::Runtime& rt, std::span<xb::Value>) {
    const xb::Value* v = rt.var("X_WFILE");
    Window w = Window::from(v ? v->deref() : xb::Value());
    const xb::Value& items = w ? w.slot(W_ITEMS).deref() : xb::Value();
    // current_column is 1-based, with 0 for none, so 0 or a number past the item count beeps here.
    const size_t i = w ? static_cast<size_t>(browse::current_column(w)) : 0;
    if (!items.is_array() || i < 1 || i > items.arr().size()) return xb::Value(H_BEEPKEY());
    xb::Array& col = items.arr()[i - 1].deref().arr();
    const xb::Value& text = col[FC_FTEXT - 1].deref();
    // The column for the opposite mode is built before the flag flips, so when either check below
    // beeps, the mode stays as it was.
    const xb::Value fresh = column(!*by_order);
    const xb::Array& f = fresh.deref().arr();
    if (heading_of(col) != heading_of(f) || (text.is_string() && !text.str().empty()))
      return xb::Value(H_BEEPKEY());
    *by_order = !*by_order;
    // Only the filter, order and filter help slots are replaced; the live column keeps its
    // heading, picture and typed text.
    for (size_t k : {FC_FILTER, FC_ORDER, FC_FHELP}) col[k - 1] = f[k - 1];
    HF_REFRCURRENT(w, false);
    return xb::Value(true);
  }, source);
}

}  // namespace vd
