// Script adaptors of the line's buffer, prices and form.
#include "issues/facr/facr.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


// Both adaptors ignore their arguments and any result of FACR_INIT or FACR_READ, and always hand
// the script true.
Value fn_init(Args&) {
  FACR_INIT();
  return Value(true);
}
Value fn_read(Args&) {
  FACR_READ();
  return Value(true);
}
// These adaptors pass the routine's own result through to the script, wrapped in a Value.
Value fn_write(Args&) { return Value(FACR_WRITE()); }
// FACR_GETS(cOper) -> accepted
Value fn_gets(Args& a) { return Value(FACR_GETS(opt_text(a, 1))); }
Value fn_vartva(Args&) { return Value(FACR_VARTVA()); }
Value fn_varexport(Args&) { return Value(FACR_VAREXPORT()); }
// RUN_FACRD(cPhase) -> .T.
Value fn_run_facrd(Args& a) { return Value(RUN_FACRD(opt_text(a, 1))); }

// Maps each script-visible name to its adaptor; register_facr_functions adds all seven entries to
// the registry in one call.
const xb::FunctionEntry kFunctions[] = {
    {"FACR_INIT", fn_init},         {"FACR_READ", fn_read},           {"FACR_WRITE", fn_write},
    {"FACR_GETS", fn_gets},         {"FACR_VARTVA", fn_vartva},       {"FACR_VAREXPORT", fn_varexport},
    {"RUN_FACRD", fn_run_facrd}};

}  // namespace

XB_REGISTRATION void register_facr_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
