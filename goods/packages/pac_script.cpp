// Script adaptors of package import and export.
#include "goods/packages/pac.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace pac {

namespace {

using xb::Args;
using xb::Value;


// Writes argument 2 into the package record field named by argument 1 and returns NIL, so a script
// gets no value back from the call.
Value fn_pac_writefld(Args& a) {
  PAC_WRITEFLD(opt_text(a, 1), a[2]);
  return Value();
}
Value fn_pac_readfld(Args& a) { return PAC_READFLD(opt_text(a, 1)); }
Value fn_gcmdrun(Args& a) { return Value(GCMDRUN(opt_text(a, 1))); }
// Argument 2 is the journal; PAC_EXPORT trims its trailing spaces, so a journal padded to its
// field and one typed without padding select the same records.
Value fn_pac_export(Args& a) { return Value(PAC_EXPORT(opt_text(a, 1), opt_text(a, 2))); }
Value fn_bldiemenu(Args& a) { return BLDIEMENU(opt_text(a, 1), opt_text(a, 2)); }
Value fn_b_import(Args& a) { return Value(B_IMPORT(opt_text(a, 1), opt_text(a, 2))); }
Value fn_b_export(Args& a) { return Value(B_EXPORT(opt_text(a, 1), opt_text(a, 2))); }
Value fn_nomm_export(Args& a) { return Value(NOMM_EXPORT(opt_text(a, 1))); }
Value fn_nomm_import(Args& a) { return Value(NOMM_IMPORT(opt_text(a, 1))); }
Value fn_new_pac_rec(Args& a) { return NEW_PAC_REC(opt_text(a, 1)); }
Value fn_furf_export(Args& a) { return Value(FURF_EXPORT(opt_text(a, 1))); }
Value fn_facf_export(Args& a) { return Value(FACF_EXPORT(opt_text(a, 1))); }
Value fn_lotf_export(Args& a) { return Value(LOTF_EXPORT(opt_text(a, 1))); }

// Each script name is bound to the adaptor of the same name. The adaptors take their arguments by
// position, starting at 1, and pass text arguments through opt_text.
const xb::FunctionEntry kPacFunctions[] = {
    {"PAC_WRITEFLD", fn_pac_writefld}, {"PAC_READFLD", fn_pac_readfld}, {"GCMDRUN", fn_gcmdrun},
    {"PAC_EXPORT", fn_pac_export},     {"BLDIEMENU", fn_bldiemenu},     {"B_IMPORT", fn_b_import},
    {"B_EXPORT", fn_b_export},         {"NOMM_EXPORT", fn_nomm_export}, {"NOMM_IMPORT", fn_nomm_import},
    {"NEW_PAC_REC", fn_new_pac_rec},   {"FURF_EXPORT", fn_furf_export}, {"FACF_EXPORT", fn_facf_export},
    {"LOTF_EXPORT", fn_lotf_export},
};

}  // namespace

}  // namespace pac

// Adds every entry of kPacFunctions to the script registry it is given, so scripts can call these
// names.
XB_REGISTRATION void register_pac_functions(xb::Registry& r) { r.add(pac::kPacFunctions); }

}  // namespace vd
