// Script adaptors of the module fac.
#include "issues/fac/fac.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// An argument that is not a number counts as 0, so FAC_REST called without amounts works on zeros.
double opt_num(const Args& a, size_t i) { return a[i].is_number() ? a[i].n() : 0; }

Value fn_init(Args&) { return Value(FAC_INIT()); }
// FAC_READ gives no result the script can use, so the adaptor always answers true.
Value fn_read(Args&) {
  FAC_READ();
  return Value(true);
}
Value fn_write(Args&) { return Value(FAC_WRITE()); }
Value fn_rellock(Args&) { return Value(FAC_RELLOCK()); }
Value fn_relupd(Args&) { return Value(FAC_RELUPD()); }
// Returns NIL to the script.
Value fn_relunlock(Args&) {
  FAC_RELUNLOCK();
  return Value();
}
Value fn_recop(Args&) { return Value(FAC_RECOP()); }

// FAC_REST(nValue, nCollected) -> amount still to collect
Value fn_rest(Args& a) { return Value::num(FAC_REST(opt_num(a, 1), opt_num(a, 2)), 2); }

// FAC_GCMD_BEGIN(cPhase) -> NIL
Value fn_gcmd_begin(Args& a) {
  FAC_GCMD_BEGIN(opt_text(a, 1));
  return Value();
}

Value fn_val_intrs(Args&) { return Value(VAL_INTRS()); }
Value fn_val_intrsg(Args&) { return Value(VAL_INTRSG()); }

// FAC_LOPTVA(lRecalc, @cOpTva) -> .T. / .F.
Value fn_loptva(Args& a) {
  // The code argument is passed by reference: its current text goes in, and set_ref writes
  // FAC_LOPTVA's result back into the caller's variable.
  std::string code = opt_text(a, 2);
  // The recalc flag is on only when the first argument is a logical true; a missing or non-logical
  // argument means false.
  const bool ok = FAC_LOPTVA(a[1].is_logical() && a[1].logical(), &code);
  a.set_ref(2, Value(code));
  return Value(ok);
}

// The names under which the script calls each adaptor.
const xb::FunctionEntry kFunctions[] = {
    {"FAC_INIT", fn_init},         {"FAC_READ", fn_read},         {"FAC_WRITE", fn_write},
    {"FAC_RELLOCK", fn_rellock},   {"FAC_RELUPD", fn_relupd},     {"FAC_RELUNLOCK", fn_relunlock},
    {"FAC_RECOP", fn_recop},       {"FAC_REST", fn_rest},         {"FAC_GCMD_BEGIN", fn_gcmd_begin},
    {"VAL_INTRS", fn_val_intrs},   {"VAL_INTRSG", fn_val_intrsg}, {"FAC_LOPTVA", fn_loptva},
};

}  // namespace

XB_REGISTRATION void register_fac_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
