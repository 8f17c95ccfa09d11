// Script adaptors of the module facr_ops.
#include "issues/facr/facr_ops.h"
#include "documents/family/doc_lines.h"
#include "platform/xbase/runtime.h"
#include "ui/window/window.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// OP_FACR(cOper, cSub) -> .T.
Value fn_op(Args& a) { return Value(OP_FACR(opt_text(a, 1), opt_text(a, 2))); }

// FACR_WFILE(nRow) -> the lines window
Value fn_wfile(Args& a) { return FACR_WFILE(doclines::window_top(a[1])).value(); }

// The flag and text arguments are read through opt_flag and opt_text, so a script that leaves one
// out still reaches the C++ call with the default behaviour rather than a type error.
Value fn_view(Args& a) { return Value(FACR_VIEW(opt_flag(a, 1))); }
Value fn_edit(Args& a) { return Value(FACR_EDIT(opt_flag(a, 1), opt_text(a, 2))); }
Value fn_add(Args& a) { return Value(FACR_ADD(opt_text(a, 1))); }
Value fn_delete(Args&) { return Value(FACR_DELETE()); }
Value fn_deletea(Args&) { return Value(FACR_DELETEA()); }
Value fn_append(Args& a) { return Value(FACR_APPEND(opt_text(a, 1))); }
// The argument is dereferenced first, so a parameter passed by reference counts as a string; any
// other type becomes an empty key, a prefix that matches every line.
Value fn_vf(Args& a) { return Value(VF_FACR(a[1].deref().is_string() ? a[1].deref() : Value(std::string()))); }

// Script names map one to one onto the adaptors above; register_facr_ops_functions adds the whole
// table to the registry at once.
const xb::FunctionEntry kFunctions[] = {
    {"OP_FACR", fn_op},           {"FACR_WFILE", fn_wfile},   {"FACR_VIEW", fn_view},
    {"FACR_EDIT", fn_edit},       {"FACR_ADD", fn_add},       {"FACR_DELETE", fn_delete},
    {"FACR_DELETEA", fn_deletea}, {"FACR_APPEND", fn_append}, {"VF_FACR", fn_vf},
};

}  // namespace

XB_REGISTRATION void register_facr_ops_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
