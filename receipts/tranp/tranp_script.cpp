// Script adaptors of the receipts' listings and the purchase journal.
#include "platform/xbase/runtime.h"
#include "receipts/tranp/tranp.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Argument 1 turns the flag off only when it is a logical false; a missing or non-logical argument
// counts as true.
bool flag(const Args& a, size_t i) { return !a[i].is_logical() || a[i].logical(); }

Value fn_print(Args&) { return Value(TRAN_PRINT()); }
Value fn_prpla(Args& a) { return Value(TRAN_PRPLA(flag(a, 1))); }
Value fn_prscad(Args& a) { return Value(TRAN_PRSCAD(flag(a, 1))); }
// Without a text argument the journal kind is "1".
Value fn_prjur(Args& a) { return Value(TRAN_PRJUR(a[1].is_string() ? a[1].str() : "1")); }
Value fn_repo(Args&) { return Value(TRAN_REPO()); }
// A missing or non-numeric amount counts as 0.
double n(const Args& a, size_t i) { return a[i].is_number() ? a[i].n() : 0; }
Value fn_cotecalc(Args& a) { return TRAN_COTECALC(opt_text(a, 1), opt_text(a, 2), n(a, 3), n(a, 4), n(a, 5)); }

// The script names and their adaptors; register_tranp_functions adds them all in one call.
const xb::FunctionEntry kFunctions[] = {{"TRAN_PRINT", fn_print},   {"TRAN_PRPLA", fn_prpla},
                                        {"TRAN_PRSCAD", fn_prscad}, {"TRAN_PRJUR", fn_prjur},
                                        {"TRAN_REPO", fn_repo},     {"TRAN_COTECALC", fn_cotecalc}};

}  // namespace

XB_REGISTRATION void register_tranp_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
