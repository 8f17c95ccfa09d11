// Script adaptors of the XF_ variables and functions.
#include "documents/accounts/account.h"
#include "documents/family/doc_script.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_xf_funcs.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

using docscript::arg;
using docscript::text_arg;

// Both header and line entry points return .T. to the script whatever happens, since they only
// fill variables.
Value fn_inceput(Args&) {
  FAC_INCEPUT();
  return Value(true);
}
Value fn_rind(Args&) {
  FAC_RIND();
  return Value(true);
}
Value fn_variabile(Args&) { return Value(XF_VARIABILE()); }
Value fn_denoptva(Args&) { return Value(XF_DENOPTVA()); }
Value fn_cheie(Args& a) { return XF_CHEIE(arg(a, 1)); }
Value fn_grcheie(Args& a) { return XF_GRCHEIE(arg(a, 1)); }
Value fn_umamb(Args&) { return Value(XF_UMAMB()); }
Value fn_cantamb(Args&) { return Value(XF_CANTAMB()); }
Value fn_cotetva(Args&) { return XF_COTETVA(); }
Value fn_fctint(Args& a) { return XF_FCTINT(arg(a, 1), arg(a, 2)); }
Value fn_calccmp(Args& a) {
  // The fifth argument is used for both the computation and the result's decimals. A non-number
  // leaves 4 decimals on the result.
  const Value dec = arg(a, 5);
  const double price = XF_CALCCMP(arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4), dec, arg(a, 6));
  return Value::num(price, dec.is_number() ? static_cast<int>(dec.n()) : 4);
}

// XF_CONT(cGest, cGroup, @cType, @cCont, @cContD, @cContV, @cContC, @cGesI,
// @cGesID, @cGesE, @cGesED): the stock accounts of a location and group.
Value fn_cont(Args& a) {
  StockAccounts out;
  // The found flag is the return value. The by-reference arguments are written even when nothing
  // is found, taking whatever out holds.
  const bool found = CNTS_GETCONT(text_arg(a, 1), text_arg(a, 2), out);
  a.set_ref(3, Value(out.type));
  // Reference argument 3 gets the type and arguments 4 to 11 get the eight accounts in order.
  for (size_t i = 0; i < 8; ++i) a.set_ref(4 + i, Value(out.accounts[i]));
  return Value(found);
}

// Maps each name the scripts call to its adaptor; the registration below adds the whole table.
const xb::FunctionEntry kFunctions[] = {
    {"FAC_INCEPUT", fn_inceput}, {"FAC_RIND", fn_rind},         {"XF_VARIABILE", fn_variabile},
    {"XF_DENOPTVA", fn_denoptva}, {"XF_CONT", fn_cont},          {"XF_CHEIE", fn_cheie},
    {"XF_GRCHEIE", fn_grcheie},   {"XF_UMAMB", fn_umamb},        {"XF_CANTAMB", fn_cantamb},
    {"XF_COTETVA", fn_cotetva},   {"XF_FCTINT", fn_fctint},      {"XF_CALCCMP", fn_calccmp},
};

}  // namespace

XB_REGISTRATION void register_fac_xf_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
