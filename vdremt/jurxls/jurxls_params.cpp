// The spreadsheet journal's parameters window: the period (shown for the
// journals, chosen with the period picker for their archives) and whether
// the groups are totalled.
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "vdremt/jurxls/jurxls_internal.h"

namespace vd::vdremt::jurxls {

namespace {

using xb::Value;

// A fixed text item at the given row and column of the window.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

}  // namespace

// XLS_PER and XLS_TOT are private to this call's scope, so both are read back before it returns;
// the period is padded to 9 characters and totals start as "D".
bool ask_parameters(const std::string& title, bool archive, Settings& s) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("XLS_PER", Value(xb::text::padr(s.period, 9)));
  rt.make_private("XLS_TOT", Value("D"));
  xb::Array items;
  items.push_back(say(1, 1, "Perioada:   "));
  // Only archives get an editable period, which must not be empty and has HLP_L_ as its picker;
  // the journals just show it.
  if (archive) {
    const Value period_ok = native_block([](xb::Runtime&, std::span<Value>) {
      return Value(H_VALID(!nl::trim(nl::var_text("XLS_PER")).empty(), "Perioada nedefinita !"));
    });
    const Value picker = native_block([](xb::Runtime& r, std::span<Value>) { return r.eval("HLP_L_(XLS_PER)"); });
    items.push_back(GETNEW(1, 13, variable_block("XLS_PER"), "XLS_PER", "XXXXXXX  ", {}, period_ok, "", picker));
  } else {
    items.push_back(say(1, 13, s.period));
  }
  items.push_back(say(2, 1, "Totalizare: "));
  const Value totals_ok = native_block([](xb::Runtime&, std::span<Value>) {
    const std::string t = nl::var_text("XLS_TOT");
    return Value(H_VALID(t == "D" || t == "N", "Introduceti D-Da sau N-Nu !"));
  });
  items.push_back(GETNEW(2, 13, variable_block("XLS_TOT"), "XLS_TOT", "!", {}, totals_ok));
  const int cols = con::console().screen().cols();
  // The window is at least 30 columns wide and centred: an 80-column screen and a 28-character
  // title give width 34 and left column 23.
  const int width = std::max(static_cast<int>(title.size()) + 6, 30);
  const int left = std::max(0, (cols - width) / 2);
  Window w = H_NEWGETWINDOW("O", 8, left, 15, left + width - 1, Value(title), Value(std::string("GET")),
                            Value::array(std::move(items)));
  const Value r = H_POPUPWINDOW(w).deref();
  // Anything but a logical true from the window counts as given up, and the settings are then left
  // as they were.
  if (!r.is_logical() || !r.logical()) return false;
  if (archive) s.period = nl::trim(nl::var_text("XLS_PER"));
  s.totals = nl::var_text("XLS_TOT") == "D";
  return true;
}

}  // namespace vd::vdremt::jurxls
