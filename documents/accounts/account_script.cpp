// Script adaptors of the chart of accounts, the stock account functions
// and the balance functions.
#include "documents/accounts/account.h"
#include "documents/accounts/account_edit.h"
#include "documents/accounts/account_hlp.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


// Script arguments are indexed from 1, and each adaptor passes them to the function of the same
// name.
Value fn_vplaxver(Args& a) { return Value(VPLAXVER(opt_text(a, 1))); }
Value fn_inregum(Args&) { return Value(X_INREGUM()); }
Value fn_continit(Args&) { return Value(X_CONTINIT()); }
Value fn_uminit(Args&) { return Value(X_UMINIT()); }
Value fn_contempty(Args& a) { return Value(X_CONTEMPTY(opt_text(a, 1))); }
Value fn_contpicture(Args&) { return Value(X_CONTPICTURE()); }
Value fn_cont_um1(Args& a) { return Value(CONT_UM1(opt_text(a, 1))); }
Value fn_cont_um2(Args& a) { return Value(CONT_UM2(opt_text(a, 1))); }

Value fn_cont_edit(Args& a) { return Value(CONT_EDIT(opt_text(a, 1), opt_text(a, 2))); }

// On a miss, reference arguments 2 and 3 are set to "" and 0 rather than left unchanged.
Value fn_vf_cont(Args& a) {
  std::string title;
  int nb = 0;
  bool found = VF_CONT(a.str(1), &title, &nb);
  a.set_ref(2, found ? Value(title) : Value(""));
  a.set_ref(3, Value::num(found ? nb : 0));
  return Value(found);
}

// Reference arguments 3 to 11 receive the type and the eight accounts. They are written even on a
// miss, when they hold the StockAccounts defaults.
Value fn_cnts_getcont(Args& a) {
  StockAccounts out;
  bool found = CNTS_GETCONT(opt_text(a, 1), opt_text(a, 2), out);
  a.set_ref(3, Value(out.type));
  for (size_t i = 0; i < 8; ++i) a.set_ref(4 + i, Value(out.accounts[i]));
  return Value(found);
}

// Argument 2 is always set to "", because VF_CNTS returns no title. Argument 3 gets NB_UPD, or 0
// on a miss.
Value fn_vf_cnts(Args& a) {
  int nb = 0;
  bool found = VF_CNTS(a.str(1), &nb);
  a.set_ref(2, Value(""));
  a.set_ref(3, Value::num(found ? nb : 0));
  return Value(found);
}

Value fn_contop(Args& a) { return Value(CONTOP(opt_text(a, 1), a[2], a[3], a[4])); }
Value fn_setperiod(Args& a) { return Value(CO_SETPERIOD(a[1], a[2])); }
Value fn_lsetperiod(Args& a) { return Value(CO_LSETPERIOD(a[1], a[2])); }
Value fn_rul(Args& a) { return Value::num(RUL(a[1], a[2]), 2); }
Value fn_rpr(Args& a) { return Value::num(RPR(a[1], a[2]), 2); }
Value fn_rfn(Args& a) { return Value::num(RFN(a[1], a[2]), 2); }
// Anything but a logical true, including a missing argument, selects the collecting mode.
Value fn_errmst(Args& a) { return Value(CNT_ERRMST(a[1].is_logical() && a[1].logical())); }
Value fn_errm(Args&) { return Value(CNT_ERRM()); }
Value fn_cbal_0(Args&) { return Value(CBAL_0()); }

// One adaptor per balance function, all through balance_value.
template <const char* Name>
Value fn_balance(Args& a) {
  // balance_value upper-cases Name, and compute picks the formula from it.
  return Value::num(balance_value(Name, opt_text(a, 1), opt_text(a, 2)), 2);
}

// A string literal cannot be a template argument, so each name is a named array with static
// storage whose address instantiates fn_balance.
constexpr char kSID[] = "SID", kSIC[] = "SIC", kSIA[] = "SIA", kSIP[] = "SIP", kRPD[] = "RPD", kRPC[] = "RPC",
               kSPD[] = "SPD", kSPC[] = "SPC", kSPA[] = "SPA", kSPP[] = "SPP", kRDB[] = "RDB", kRCR[] = "RCR",
               kRFD[] = "RFD", kRFC[] = "RFC", kSFD[] = "SFD", kSFC[] = "SFC", kSFA[] = "SFA", kSFP[] = "SFP";

const xb::FunctionEntry kAccountFunctions[] = {
    {"VPLAXVER", fn_vplaxver},       {"X_INREGUM", fn_inregum},     {"X_CONTINIT", fn_continit},
    {"X_UMINIT", fn_uminit},         {"X_CONTEMPTY", fn_contempty}, {"X_CONTPICTURE", fn_contpicture},
    {"VF_CONT", fn_vf_cont},         {"CONT_UM1", fn_cont_um1},     {"CONT_UM2", fn_cont_um2},
    {"CNTS_GETCONT", fn_cnts_getcont}, {"VF_CNTS", fn_vf_cnts}, {"CONT_EDIT", fn_cont_edit},
};

const xb::FunctionEntry kBalanceFunctions[] = {
    {"CONTOP", fn_contop},   {"CO_SETPERIOD", fn_setperiod}, {"CO_LSETPERIOD", fn_lsetperiod},
    {"RUL", fn_rul},         {"RPR", fn_rpr},                {"RFN", fn_rfn},
    {"CNT_ERRMST", fn_errmst}, {"CNT_ERRM", fn_errm},        {"CBAL_0", fn_cbal_0},
    {"SID", fn_balance<kSID>}, {"SIC", fn_balance<kSIC>},    {"SIA", fn_balance<kSIA>},
    {"SIP", fn_balance<kSIP>}, {"RPD", fn_balance<kRPD>},    {"RPC", fn_balance<kRPC>},
    {"SPD", fn_balance<kSPD>}, {"SPC", fn_balance<kSPC>},    {"SPA", fn_balance<kSPA>},
    {"SPP", fn_balance<kSPP>}, {"RDB", fn_balance<kRDB>},    {"RCR", fn_balance<kRCR>},
    {"RFD", fn_balance<kRFD>}, {"RFC", fn_balance<kRFC>},    {"SFD", fn_balance<kSFD>},
    {"SFC", fn_balance<kSFC>}, {"SFA", fn_balance<kSFA>},    {"SFP", fn_balance<kSFP>},
};

}  // namespace

// Also reached through register_account_functions.
XB_REGISTRATION void register_balance_functions(xb::Registry& r) { r.add(kBalanceFunctions); }

// Adds the account functions, the picker and the balance functions in one registration.
XB_REGISTRATION void register_account_functions(xb::Registry& r) {
  r.add(kAccountFunctions);
  register_account_hlp_functions(r);
  register_balance_functions(r);
}

}  // namespace vd
