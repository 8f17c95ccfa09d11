// Script adaptors: the VAT journals in their legal printed form.
#include "platform/xbase/runtime.h"
#include "vdremt/jurlegal/jurlegal.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value pr_jtva(Args& a) { return Value(vdremt::PR_JTVA(a[1], a[2], a[3])); }

const xb::FunctionEntry kFunctions[] = {{"PR_JTVA", pr_jtva}};

}  // namespace

XB_REGISTRATION void register_jurlegal_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
