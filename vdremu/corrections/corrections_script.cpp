// Script adaptors: corrections and recoding.
#include "platform/xbase/runtime.h"
#include "vdremu/corrections/corrections.h"

namespace vd {

namespace {

using xb::Value;
using namespace vdremu;

// Argument 1 is the kind of value to copy back, blank when not given, and argument 2 is the
// interactive switch, true when not given; the script gets only the logical result.
Value fn_cor_ies(xb::Args& a) { return Value(COR_IES(a.str(1, ""), a.log(2, true))); }
Value fn_cor_codech(xb::Args& a) { return Value(COR_CODECH(a.log(1, true))); }
Value fn_tra_nomm(xb::Args&) { return Value(TRA_NOMM()); }
// Both codes default to blank, which the recode's checks refuse; the reason is not passed back, so
// the script sees only false.
Value fn_tra_nomm_recode(xb::Args& a) { return Value(TRA_NOMM_RECODE(a.str(1, ""), a.str(2, ""))); }
Value fn_cor_difstoc(xb::Args&) { return Value(COR_DIFSTOC()); }
Value fn_delrec(xb::Args&) { return Value(DELREC()); }
Value fn_tra_firm(xb::Args&) { return Value(TRA_FIRM()); }
Value fn_cor_difinc(xb::Args&) { return Value(COR_DIFINC()); }
Value fn_cor_difpla(xb::Args&) { return Value(COR_DIFPLA()); }
Value fn_tra_grm(xb::Args&) { return Value(TRA_GRM()); }

// Each script name is paired with its adaptor of the same name.
const xb::FunctionEntry kFunctions[] = {
    {"COR_IES", fn_cor_ies},         {"COR_CODECH", fn_cor_codech}, {"TRA_NOMM", fn_tra_nomm},
    {"TRA_NOMM_RECODE", fn_tra_nomm_recode}, {"COR_DIFSTOC", fn_cor_difstoc}, {"DELREC", fn_delrec},
    {"TRA_FIRM", fn_tra_firm},       {"COR_DIFINC", fn_cor_difinc}, {"COR_DIFPLA", fn_cor_difpla},
    {"TRA_GRM", fn_tra_grm}};

}  // namespace

// register_vdremu_functions calls this beside the checks' and the update package's registrations.
XB_REGISTRATION void register_correction_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
