// Stock cards: the script-callable functions of the family.
#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_window_common.h"
#include "framework/data/journal_gate.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


Value fn_lotf_cheie(Args&) { return Value(LOTF_CHEIE()); }
Value fn_lotm_cheie(Args&) { return Value(LOTM_CHEIE()); }
Value fn_facr_cheie(Args& a) { return Value(FACR_CHEIE(opt_text(a, 1), opt_text(a, 2))); }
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

int arg_int(const Args& a, size_t i, int def) { return a[i].is_number() ? static_cast<int>(a[i].n()) : def; }

Value fn_op0(Args&) { return Value(OP_LOTF0()); }
Value fn_op1(Args&) { return Value(OP_LOTF1()); }
Value fn_all0(Args&) { return Value(LOTF0_ALL()); }
Value fn_all1(Args&) { return Value(LOTF1_ALL()); }
Value fn_view0(Args&) { return Value(LOTF0_VIEW()); }
Value fn_view1(Args&) { return Value(LOTF1_VIEW()); }
Value fn_read(Args&) { return Value(LOTF_READ()); }
Value fn_gets(Args&) { return Value(LOTF_GETS()); }
Value fn_inc(Args& a) { return Value(lotf::LOTF_INC(arg_int(a, 1, 1))); }
Value fn_pms(Args& a) { return Value(lotf::LOTF_PMS(arg_int(a, 1, 1))); }
Value fn_print(Args& a) { return Value(lotf::LOTF_PRINT(arg_int(a, 1, 1))); }
Value fn_prsin(Args&) { return Value(lotf::LOTF_PRSIN()); }
Value fn_prsbal(Args&) { return Value(lotf::LOTF_PRSBAL()); }
Value fn_repo(Args&) { return Value(lotf::LOTF_REPO()); }
Value fn_list_stoc(Args&) { return Value(lotf::LIST_STOC()); }

// The analytic balance and the inventory list of the layout in use.
Value fn_prbal(Args& a) {
  return Value(lotf::keyed_layout() ? lotf::LOTF_PRBAL1(opt_flag(a, 1)) : lotf::LOTF_PRBAL0());
}
Value fn_prinv(Args&) { return Value(lotf::keyed_layout() ? lotf::LOTF_PRINV1() : lotf::LOTF_PRINV0()); }

// GRUPARE() -> the grouping code, NIL on Esc.
Value fn_grupare(Args&) {
  const std::optional<std::string> code = lotf::GRUPARE();
  return code ? Value(*code) : Value();
}

// SEL_LOTM(cCode) -> the number of lots selected, 0 when left.
Value fn_sel_lotm(Args& a) {
  const std::optional<std::vector<uint32_t>> lots = lotf::SEL_LOTM(opt_text(a, 1));
  return Value::num(lots ? static_cast<double>(lots->size()) : 0);
}

const xb::FunctionEntry kFunctions[] = {
    {"OP_LOTF0", fn_op0},     {"OP_LOTF1", fn_op1},       {"LOTF0_ALL", fn_all0},     {"LOTF1_ALL", fn_all1},
    {"LOTF0_VIEW", fn_view0}, {"LOTF1_VIEW", fn_view1},   {"LOTF_READ", fn_read},     {"LOTF_GETS", fn_gets},
    {"LOTF_INC", fn_inc},     {"LOTF_PMS", fn_pms},       {"LOTF_PRINT", fn_print},   {"LOTF_PRSIN", fn_prsin},
    {"LOTF_PRSBAL", fn_prsbal}, {"LOTF_REPO", fn_repo},   {"LIST_STOC", fn_list_stoc}, {"LOTF_PRBAL", fn_prbal},
    {"LOTF_PRINV", fn_prinv}, {"GRUPARE", fn_grupare},    {"SEL_LOTM", fn_sel_lotm},
    {"LOTF_CHEIE", fn_lotf_cheie},       {"LOTM_CHEIE", fn_lotm_cheie}, {"FACR_CHEIE", fn_facr_cheie},
    {"X_CHEIE", fn_x_cheie},             {"TRAN_TRANSFER", fn_tran_transfer},
    {"FAC_TRANSFER", fn_fac_transfer},   {"LOTF_PER", fn_lotf_per},
};

}  // namespace

// The cards are emptied and rebuilt from the lots and issue lines by each
// extraction: nothing a clerk typed lives only there, and a roll-back of
// a whole extraction would only bring back the cards the run replaced.
// The monthly average journals the cards it rewrites itself.
XB_REGISTRATION void register_lotf_functions(xb::Registry& r) {
  gate::mark_unjournaled("lotf", "the stock cards are rebuilt from the lots and issue lines by each extraction");
  r.add(kFunctions);
}

}  // namespace vd
