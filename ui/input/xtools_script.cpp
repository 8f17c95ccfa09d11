// Script adaptors of the browse operations menu.
#include "platform/xbase/runtime.h"
#include "ui/input/xtools_browse.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value s_f10(Args& a) { return Value(X_F10(a.str(1, ""), a[2])); }
Value s_readief10(Args& a) { return X_READIEF10(a.str(1, ""), a.str(2, ""), a.log(3, false)); }
Value s_execief10(Args& a) { return Value(X_EXECIEF10(a.str(1, ""), a.str(2, ""), a[3])); }
Value s_f10_exec(Args& a) { return Value(F10_EXEC(a[1], a.str(2, ""))); }
Value s_xls(Args&) { return Value(X_XLS()); }
Value s_viewcol(Args&) { return Value(X_VIEWCOL()); }
Value s_seldelete(Args&) { return Value(X_SELDELETE()); }
Value s_marcpdopt(Args& a) { return Value(X_MARCPDOPT(a[1], static_cast<int>(a.integer(2, 0)))); }
Value s_read_hlpcol(Args& a) { return X_READ_HLPCOL(a.str(1), a.str(2)); }

// The answer is passed by reference: it proposes a letter and receives the
// chosen one.
Value s_mesqry(Args& a) {
  std::string answer = a.str(3, "");
  const bool ok = X_MESQRY(a.str(1), a.str(2, ""), answer);
  a.set_ref(3, Value(answer));
  return Value(ok);
}

// The text (or name) comes back through the first argument.
Value s_readextfile(Args& a) {
  std::optional<std::string> r = X_READEXTFILE(a.str(2, ""), a.str(3, ""), a.log(4, false));
  if (r) a.set_ref(1, Value(*r));
  return Value(r.has_value());
}

Value s_readimpfile(Args& a) {
  std::optional<std::string> r = X_READIMPFILE(a.str(2, ""), a.str(3, ""));
  if (r) a.set_ref(1, Value(*r));
  return Value(r.has_value());
}

Value s_gpathhelp(Args& a) {
  std::string name = a.str(1, "");
  const bool chosen = X_GPATHHELP(name);
  if (chosen) a.set_ref(1, Value(name));
  return Value(chosen);
}

const xb::FunctionEntry kFunctions[] = {
    {"X_READEXTFILE", s_readextfile},
    {"X_READIMPFILE", s_readimpfile},
    {"X_GPATHHELP", s_gpathhelp},
    {"X_F10", s_f10},
    {"X_READIEF10", s_readief10},
    {"X_EXECIEF10", s_execief10},
    {"F10_EXEC", s_f10_exec},
    {"X_XLS", s_xls},
    {"X_VIEWCOL", s_viewcol},
    {"X_SELDELETE", s_seldelete},
    {"X_MARCPDOPT", s_marcpdopt},
    {"X_READ_HLPCOL", s_read_hlpcol},
    {"X_MESQRY", s_mesqry},
};

}  // namespace

XB_REGISTRATION void register_xtools_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
