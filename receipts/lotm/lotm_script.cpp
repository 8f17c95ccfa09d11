// Script adaptors of the lot's buffer and form.
#include "receipts/lotm/lotm.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


Value fn_init(Args&) {
  LOTM_INIT();
  return Value(true);
}
Value fn_read(Args&) {
  LOTM_READ();
  return Value(true);
}
Value fn_write(Args&) { return Value(LOTM_WRITE()); }
// LOTM_GETS([cOper], [lRegister]) -> confirmed
Value fn_gets(Args& a) { return Value(LOTM_GETS(opt_text(a, 1), opt_flag(a, 2))); }

const xb::FunctionEntry kFunctions[] = {
    {"LOTM_INIT", fn_init}, {"LOTM_READ", fn_read}, {"LOTM_WRITE", fn_write}, {"LOTM_GETS", fn_gets}};

}  // namespace

XB_REGISTRATION void register_lotm_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
