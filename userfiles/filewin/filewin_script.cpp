// Script adaptors of the user-file engine's filewin family.
#include "platform/xbase/runtime.h"
#include "userfiles/filewin/filewin.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using namespace filewin;


// A list number or window number given as text or as a number.
std::string number(Args& a, size_t i) { return a[i].is_number() ? two_digits(a.int_num(i)) : opt_text(a, i); }

// Keeps only the string elements of argument i and skips the rest. An argument that is not an
// array gives an empty list.
std::vector<std::string> texts(Args& a, size_t i) {
  std::vector<std::string> out;
  if (!a[i].is_array()) return out;
  for (const Value& v : a[i].arr())
    if (v.deref().is_string()) out.push_back(v.deref().str());
  return out;
}

Value s_op_sal(Args& a) { return Value(OP_SAL(opt_text(a, 1), number(a, 2), a.log(3, false), opt_text(a, 4))); }

Value s_x_use_x_fis(Args& a) { return Value(X_USE_X_FIS(a[1], opt_text(a, 2))); }

Value s_sal_all(Args&) { return Value(SAL_ALL()); }

// The columns are appended to the array passed as argument 2, so the caller's array grows in
// place, and they are also returned. The filter field and value go back through by-reference
// arguments 4 and 5. Argument 1 defaults to 1.
Value s_sal_bldcolo(Args& a) {
  std::string field, value;
  const Value cols = SAL_BLDCOLO(a.int_num(1, 1), a.log(3, false), field, value);
  if (a[2].is_array())
    for (const Value& c : cols.arr()) a[2].arr().push_back(c);
  a.set_ref(4, Value(field));
  a.set_ref(5, Value(value));
  return cols;
}

Value s_sal_bldpulldwn(Args& a) {
  const std::string m = opt_text(a, 1);
  // Only the first character of the menu text is used; empty text passes a blank.
  return SAL_BLDPULLDWN(m.empty() ? ' ' : m[0], file_browse());
}

Value s_sal_print(Args& a) { return Value(SAL_PRINT(number(a, 1), a.int_num(2, 0), a[3])); }

// Copies each header line into a new script array.
Value s_sal_bldantet(Args&) {
  xb::Array out;
  for (const std::string& l : SAL_BLDANTET()) out.push_back(Value(l));
  return Value::array(std::move(out));
}

Value s_xtiptot(Args& a) {
  const std::string k = opt_text(a, 1), f = opt_text(a, 2);
  // The one-character result is returned as a one-character string. An empty kind or flag argument
  // is passed as a blank.
  return Value(std::string(1, XTIPTOT(k.empty() ? ' ' : k[0], f.empty() ? ' ' : f[0], a.int_num(3, 0))));
}

Value s_sal_codjrn(Args& a) {
  std::string code;
  const bool ok = SAL_CODJRN(code);
  // The code is written back only on success, so after a failure the caller's variable keeps its
  // old value.
  if (ok) a.set_ref(1, Value(code));
  return Value(ok);
}

// BACTV and BLDMENU already return script values and are passed through unchanged.
Value s_bactv(Args& a) { return BACTV(a.int_num(1, 1), opt_text(a, 2)); }
Value s_pulldwnop(Args& a) { return Value(PULLDWNOP(a.int_num(1, 0))); }
Value s_bldmenu(Args& a) { return BLDMENU(a[1]); }
Value s_menu_closed(Args& a) { return Value(SAL_MENU_CLOSED(opt_text(a, 1))); }
// Only the string elements of argument 1 are measured.
Value s_menu_width(Args& a) { return Value::num(SAL_MENU_CALC_WIDTH(texts(a, 1), a.int_num(2, 0))); }
Value s_menuactiv(Args& a) { return Value(SAL_MENUACTIV(a.int_num(1, 0), a[2])); }
Value s_xfscount(Args& a) { return Value::num(SAL_XFSCOUNT(texts(a, 1))); }
Value s_readnivc(Args&) { return Value::num(SAL_READNIVC()); }

// Maps each script-visible name to its adaptor. Every adaptor reads its arguments by 1-based
// position.
const xb::FunctionEntry kFunctions[] = {
    {"OP_SAL", s_op_sal},
    {"X_USE_X_FIS", s_x_use_x_fis},
    {"SAL_ALL", s_sal_all},
    {"SAL_BLDCOLO", s_sal_bldcolo},
    {"SAL_BLDPULLDWN", s_sal_bldpulldwn},
    {"SAL_PRINT", s_sal_print},
    {"SAL_BLDANTET", s_sal_bldantet},
    {"XTIPTOT", s_xtiptot},
    {"SAL_CODJRN", s_sal_codjrn},
    {"BACTV", s_bactv},
    {"PULLDWNOP", s_pulldwnop},
    {"BLDMENU", s_bldmenu},
    {"SAL_MENU_CLOSED", s_menu_closed},
    {"SAL_MENU_CALC_WIDTH", s_menu_width},
    {"SAL_MENUACTIV", s_menuactiv},
    {"SAL_XFSCOUNT", s_xfscount},
    {"SAL_READNIVC", s_readnivc},
};

}  // namespace

// Registers the whole table with the registry in one call.
XB_REGISTRATION void register_sal_file_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
