// Script adaptors of the stock account functions.  VF_CNTS and
// CNTS_GETCONT are the chart's (account_script.cpp); the component's
// VF_<X> is not registered for this table, so theirs stays.
#include "documents/accounts/cnts.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


std::optional<int> opt_int(const Args& a, size_t i) {
  if (!a[i].is_number()) return std::nullopt;
  return xb::to_int(a[i].n());
}

Value fn_op_cnts(Args& a) { return Value(OP_CNTS(opt_text(a, 1), opt_text(a, 2))); }
Value fn_all(Args& a) { return Value(cnts_all(cnts_ref(), opt_text(a, 1))); }
Value fn_print(Args& a) { return Value(cnts_print(cnts_ref(), static_cast<int>(a.num(1, 1)))); }
Value fn_view(Args& a) { return Value(ref::ref_view(cnts_ref(), opt_text(a, 1))); }
Value fn_edit(Args& a) { return Value(ref::ref_edit(cnts_ref(), opt_text(a, 1))); }
Value fn_add(Args& a) { return Value(ref::ref_add(cnts_ref(), opt_text(a, 1))); }
Value fn_delete(Args& a) { return Value(ref::ref_delete(cnts_ref(), opt_text(a, 1))); }

// HLP_CNTS(nTop, nLeft, nBottom, lReturn, cGest, cGrupa)
Value fn_hlp(Args& a) {
  std::optional<std::string> group;
  if (a[6].is_string()) group = a[6].str();
  return Value(HLP_CNTS(opt_int(a, 1), opt_int(a, 2), opt_int(a, 3), a[4], opt_text(a, 5), group));
}

const xb::FunctionEntry kFunctions[] = {
    {"OP_CNTS", fn_op_cnts}, {"CNTS_ALL", fn_all},       {"CNTS_PRINT", fn_print},
    {"CNTS_VIEW", fn_view},  {"CNTS_EDIT", fn_edit},     {"CNTS_ADD", fn_add},
    {"CNTS_DELETE", fn_delete}, {"HLP_CNTS", fn_hlp},
};

}  // namespace

XB_REGISTRATION void register_cnts_functions(xb::Registry& r) {
  ref::keep_reference_table(cnts_table());
  r.add(kFunctions);
}

}  // namespace vd
