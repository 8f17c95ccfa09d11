// Script adaptors of the issue listings and the sales journal.
#include "issues/facp/facp.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A missing or non-logical argument counts as true, so only an explicit logical false passes false
// on to the listing.
bool flag(const Args& a, size_t i) { return !a[i].is_logical() || a[i].logical(); }

Value fn_print(Args&) { return Value(FAC_PRINT()); }
Value fn_prneinc(Args& a) { return Value(FAC_PRNEINC(flag(a, 1))); }
Value fn_prscad(Args& a) { return Value(FAC_PRSCAD(flag(a, 1))); }
// Anything but a string argument gives the journal kind "1".
Value fn_prjur(Args& a) { return Value(FAC_PRJUR(a[1].is_string() ? a[1].str() : "1")); }
Value fn_repo(Args&) { return Value(FAC_REPO()); }
Value fn_ies(Args&) { return Value(FAC_IES()); }

const xb::FunctionEntry kFunctions[] = {{"FAC_PRINT", fn_print}, {"FAC_PRNEINC", fn_prneinc}, {"FAC_PRSCAD", fn_prscad},
                                        {"FAC_PRJUR", fn_prjur}, {"FAC_REPO", fn_repo},       {"FAC_IES", fn_ies}};

}  // namespace

// All six entries of kFunctions are added in one call, each under the name the script calls it by.
XB_REGISTRATION void register_facp_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
