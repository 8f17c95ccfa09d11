// Stock cards: the script-callable functions of the family.
#include "cards/lotf/lotf.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

std::string arg_text(const Args& a, size_t i) { return a[i].is_string() ? a[i].str() : std::string(); }

Value fn_lotf_cheie(Args&) { return Value(LOTF_CHEIE()); }
Value fn_lotm_cheie(Args&) { return Value(LOTM_CHEIE()); }
Value fn_facr_cheie(Args& a) { return Value(FACR_CHEIE(arg_text(a, 1), arg_text(a, 2))); }
Value fn_x_cheie(Args&) { return Value(X_CHEIE()); }
Value fn_tran_transfer(Args&) { return Value(TRAN_TRANSFER()); }
Value fn_fac_transfer(Args&) { return Value(FAC_TRANSFER()); }

// LOTF_PER(@nKind) -> period text
Value fn_lotf_per(Args& a) {
  int kind = 0;
  const std::string text = LOTF_PER(&kind);
  a.set_ref(1, Value::num(kind));
  return Value(text);
}

const xb::FunctionEntry kFunctions[] = {
    {"LOTF_CHEIE", fn_lotf_cheie},       {"LOTM_CHEIE", fn_lotm_cheie}, {"FACR_CHEIE", fn_facr_cheie},
    {"X_CHEIE", fn_x_cheie},             {"TRAN_TRANSFER", fn_tran_transfer},
    {"FAC_TRANSFER", fn_fac_transfer},   {"LOTF_PER", fn_lotf_per},
};

}  // namespace

void register_lotf_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
