// Script adaptors: the VAT journals' listings and layout export.
#include "platform/xbase/runtime.h"
#include "vdremt/jurlist/jurlist.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value pr_ld(Args& a) { return Value(vdremt::PR_LD(a[1], a[2], a[3])); }
Value exp_ld(Args& a) { return Value(vdremt::EXP_LD(a[1], a[2], a[3], a[4])); }

const xb::FunctionEntry kFunctions[] = {
    {"PR_LD", pr_ld},
    {"EXP_LD", exp_ld},
};

}  // namespace

XB_REGISTRATION void register_jurlist_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
