// Script adaptors of the module tran.
#include "platform/xbase/runtime.h"
#include "receipts/tran/tran.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Any argument that is not a number reads as 0.
double opt_num(const Args& a, size_t i) { return a[i].is_number() ? a[i].n() : 0; }

Value fn_init(Args&) { return Value(TRAN_INIT()); }
Value fn_read(Args&) {
  // TRAN_READ gives no result, so the script always receives .T.
  TRAN_READ();
  return Value(true);
}
Value fn_write(Args&) { return Value(TRAN_WRITE()); }
Value fn_recop(Args&) { return Value(TRAN_RECOP()); }

// TRAN_REST(nValue, nPaid, cKind) -> amount still to pay
Value fn_rest(Args& a) { return Value::num(TRAN_REST(opt_num(a, 1), opt_num(a, 2), opt_text(a, 3)), 2); }

// TRAN_LOPTVA(lRefresh, @cOpTva) -> .T. / .F.
Value fn_loptva(Args& a) {
  // The by-reference code goes in with its current text. It comes back, through set_ref, as
  // whatever TRAN_LOPTVA left in it.
  std::string code = opt_text(a, 2);
  // Only a logical .T. first argument asks for the refresh. Any other value counts as false.
  const bool ok = TRAN_LOPTVA(a[1].is_logical() && a[1].logical(), &code);
  a.set_ref(2, Value(code));
  return Value(ok);
}

Value fn_hlp_tdocfurn(Args& a) {
  // An empty second argument defaults to "f", and VAL_TDOCFURN below does the same.
  return Value(HLP_TDOCFURN(a[1].is_logical() && a[1].logical(), opt_text(a, 2).empty() ? "f" : opt_text(a, 2)));
}
Value fn_val_tdocfurn(Args& a) {
  return Value(VAL_TDOCFURN(opt_text(a, 1), opt_text(a, 2).empty() ? "f" : opt_text(a, 2)));
}

const xb::FunctionEntry kFunctions[] = {
    {"TRAN_INIT", fn_init},     {"TRAN_READ", fn_read},           {"TRAN_WRITE", fn_write},
    {"TRAN_RECOP", fn_recop},   {"TRAN_REST", fn_rest},           {"TRAN_LOPTVA", fn_loptva},
    {"HLP_TDOCFURN", fn_hlp_tdocfurn}, {"VAL_TDOCFURN", fn_val_tdocfurn},
};

}  // namespace

// Adds all eight entries of kFunctions to the script registry under the names listed.
XB_REGISTRATION void register_tran_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
