// Script adaptors of the module lotm_ops.
#include "documents/family/doc_lines.h"
#include "platform/xbase/runtime.h"
#include "receipts/lotm/lotm_ops.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// OP_LOTM(cOper, cKind) -> .T.
Value fn_op(Args& a) { return Value(OP_LOTM(opt_text(a, 1), opt_text(a, 2))); }

// LOTM_WFILE(nTop) -> the lines window
Value fn_wfile(Args& a) { return LOTM_WFILE(doclines::window_top(a[1])).value(); }

// Each adaptor hands back the operation's result as a logical.
Value fn_view(Args&) { return Value(LOTM_VIEW()); }
// Only a logical .T. as the first argument means the call comes from a register. An omitted
// argument or any other type takes the receipt check path.
Value fn_edit(Args& a) { return Value(LOTM_EDIT(a[1].deref().is_logical() && a[1].deref().logical())); }
Value fn_add(Args&) { return Value(LOTM_ADD()); }
Value fn_delete(Args&) { return Value(LOTM_DELETE()); }
Value fn_deletea(Args&) { return Value(LOTM_DELETEA()); }

// VF_LOTM(cKey, @cName, @nNbUpd) -> found
Value fn_vf(Args& a) {
  Value name, nb_upd;
  // A key that is not text is passed on as an empty text.
  const bool found = VF_LOTM(a[1].deref().is_string() ? a[1].deref() : Value(std::string()), &name, &nb_upd);
  // The name and the counter go back through the by-reference arguments 2 and 3, even when nothing
  // was found.
  a.set_ref(2, name);
  a.set_ref(3, nb_upd);
  return Value(found);
}

// The script names mapped to their adaptors; register_lotm_ops_functions adds them all.
const xb::FunctionEntry kFunctions[] = {
    {"OP_LOTM", fn_op},         {"LOTM_WFILE", fn_wfile},       {"LOTM_VIEW", fn_view},
    {"LOTM_EDIT", fn_edit},     {"LOTM_ADD", fn_add},           {"LOTM_DELETE", fn_delete},
    {"LOTM_DELETEA", fn_deletea}, {"VF_LOTM", fn_vf},
};

}  // namespace

XB_REGISTRATION void register_lotm_ops_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
