// Script adaptors of the issue documents' packages.
#include "issues/facx/facx.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

std::string text_arg(const Args& a, size_t i) { return a[i].is_string() ? a[i].str() : ""; }

Value fn_export(Args& a) { return Value(FAC_EXPORT(text_arg(a, 1))); }
Value fn_import(Args& a) { return Value(FAC_IMPORT(text_arg(a, 1))); }

const xb::FunctionEntry kFunctions[] = {
    {"FAC_EXPORT", fn_export},
    {"FAC_IMPORT", fn_import},
};

}  // namespace

void register_facx_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
