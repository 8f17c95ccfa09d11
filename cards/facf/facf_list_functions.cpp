// Partner cards: the listings and the period-end documents, as the
// scripts and the browse menus call them.
#include "cards/facf/facf_list_listings.h"
#include "cards/facf/facf_reev.h"
#include "platform/xbase/runtime.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using namespace facfl;

// The VAT variant is chosen only when argument 1's text equals "T".
bool vat_variant(const Args& a) { return opt_text(a, 1) == "T"; }

// Each wrapper runs one listing for client_side or supplier_side and hands its bool back as a
// script Value.
Value c_print(Args&) { return Value(cards_print(client_side())); }
Value s_print(Args&) { return Value(cards_print(supplier_side())); }
Value c_fisa(Args& a) { return Value(cards_fisa(client_side(), vat_variant(a))); }
Value s_fisa(Args& a) { return Value(cards_fisa(supplier_side(), vat_variant(a))); }
Value c_bal(Args& a) { return Value(cards_balance(client_side(), vat_variant(a))); }
Value s_bal(Args& a) { return Value(cards_balance(supplier_side(), vat_variant(a))); }
Value c_rest(Args&) { return Value(cards_overdue(client_side())); }
Value s_rest(Args&) { return Value(cards_overdue(supplier_side())); }
Value c_penal(Args&) { return Value(cards_penalties(client_side())); }
Value s_penal(Args&) { return Value(cards_penalties(supplier_side())); }

// The user report forms of the card tables (the program says so when it
// has none).
Value user_reports(const char* alias, const char* code, const char* title) {
  // This returns false when no X_REPO function is available. Otherwise it passes the table alias,
  // report code and title to X_REPO and returns its result.
  if (!function_available("X_REPO")) return Value(false);
  return nl::call_named("X_REPO", {Value(alias), Value(code), Value(title)});
}
Value c_repo(Args&) { return user_reports("facf", "FACFU", "Fise clienti (utilizator)"); }
Value s_repo(Args&) { return user_reports("furf", "FURFU", "Fise furnizor (utilizator)"); }

// reset_arg is true only when argument 1, dereferenced, is a logical true. Any other type counts
// as false.
bool reset_arg(const Args& a) { return a[1].deref().is_logical() && a[1].deref().logical(); }
Value c_reevtip(Args& a) { return Value(XF_REEVTIP(reset_arg(a))); }
Value s_reevtip(Args& a) { return Value(XR_REEVTIP(reset_arg(a))); }
Value c_reev(Args&) { return Value(FACF_REEV()); }
Value s_reev(Args&) { return Value(FURF_REEV()); }
Value c_reev1(Args&) { return Value(revalue(client_side(), 1)); }
Value c_reev2(Args&) { return Value(revalue(client_side(), 2)); }
Value s_reev1(Args&) { return Value(revalue(supplier_side(), 1)); }
Value s_reev2(Args&) { return Value(revalue(supplier_side(), 2)); }
Value c_prov(Args&) { return Value(FACF_PROV()); }

// Each script name is bound to its wrapper. Every client entry (FACF_, XF_) has a supplier twin
// (FURF_, XR_) except FACF_PROV.
constexpr xb::FunctionEntry kFunctions[] = {
    {"FACF_PRINT", c_print},     {"FURF_PRINT", s_print},     {"FACF_FISA", c_fisa},
    {"FURF_FISA", s_fisa},       {"FACF_BALANTA", c_bal},     {"FURF_BALANTA", s_bal},
    {"FACF_BALPLREST", c_rest},  {"FURF_BALPLREST", s_rest},  {"FACF_PENAL", c_penal},
    {"FURF_PENAL", s_penal},     {"FACF_REPO", c_repo},       {"FURF_REPO", s_repo},
    {"XF_REEVTIP", c_reevtip},   {"XR_REEVTIP", s_reevtip},   {"FACF_REEV", c_reev},
    {"FURF_REEV", s_reev},       {"FACF_REEV1", c_reev1},     {"FACF_REEV2", c_reev2},
    {"FURF_REEV1", s_reev1},     {"FURF_REEV2", s_reev2},     {"FACF_PROV", c_prov},
};

}  // namespace

// The registry gets the whole table at once through this registration hook.
XB_REGISTRATION void register_facf_list_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
