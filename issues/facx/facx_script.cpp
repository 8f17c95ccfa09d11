// Script adaptors of the issue documents' packages.
#include "issues/facx/facx.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


Value fn_export(Args& a) { return Value(FAC_EXPORT(opt_text(a, 1))); }
Value fn_import(Args& a) { return Value(FAC_IMPORT(opt_text(a, 1))); }

const xb::FunctionEntry kFunctions[] = {
    {"FAC_EXPORT", fn_export},
    {"FAC_IMPORT", fn_import},
};

}  // namespace

void register_facx_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
