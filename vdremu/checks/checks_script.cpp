// Script adaptors: database checks and their report.
#include <optional>

#include "platform/xbase/runtime.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A string becomes one line, and an array gives one line per element, with non-strings as empty
// lines. Anything else gives no lines.
std::vector<std::string> text_lines(const Value& v) {
  std::vector<std::string> out;
  if (v.is_string()) out.push_back(v.str());
  if (v.is_array())
    for (const Value& e : *v.array_ptr()) out.push_back(e.is_string() ? e.str() : std::string());
  return out;
}

// The checks run interactively unless told .F.
bool interactive(Args& a) { return !(a[1].is_logical() && !a[1].logical()); }

Value x_setmes(Args&) { return Value(vdremu::X_SETMES()); }
// The comma operator calls the check-side function, then returns a default Value to the script.
Value xu_mes(Args& a) { return vdremu::XU_MES(a.str(1, "")), Value(); }
Value xu_mes0(Args& a) { return vdremu::XU_MES0(a.str(1, "")), Value(); }
Value xu_mess(Args& a) { return vdremu::XU_MESS(a.str(1, "")), Value(); }
Value xu_messb(Args& a) { return vdremu::XU_MESSB(a.str(1, "")), Value(); }
Value xu_mesw(Args& a) { return Value(vdremu::XU_MESW(a.str(1, ""), a.str(2, ""))); }
Value xu_meserr(Args& a) {
  // The second line is passed only when argument 2 is a string; anything else means none.
  const std::optional<std::string> second = a[2].is_string() ? std::optional<std::string>(a[2].str()) : std::nullopt;
  return Value(vdremu::XU_MESERR(a.str(1, ""), second));
}
Value xu_meserr0(Args& a) { return vdremu::XU_MESERR0(a.str(1, "")), Value(); }
// The error count goes back as a number with 0 decimals.
Value err_nrrw(Args& a) { return Value::num(vdremu::ERR_NRRW(a.str(1, "")), 0); }
Value x_monitor(Args& a) {
  // The block count defaults to 0 when argument 3 is missing.
  return vdremu::X_MONITOR(a.str(1, ""), text_lines(a[2]), a.int_num(3, 0)), Value();
}

// interactive is false only for a logical .F. in argument 1, so calling without arguments runs
// with the screen and the question.
Value ver_coer(Args& a) { return Value(vdremu::VER_COER(interactive(a))); }
Value ver_coeru(Args& a) { return Value(vdremu::VER_COERU(interactive(a))); }
Value ver_stoc(Args& a) { return Value(vdremu::VER_STOC(interactive(a))); }
Value ver_ies(Args& a) { return Value(vdremu::VER_IES(interactive(a))); }
Value ver_incpl(Args& a) { return Value(vdremu::VER_INCPL(interactive(a))); }
Value ver_pla(Args& a) { return Value(vdremu::VER_PLA(interactive(a))); }
Value ver_inc(Args& a) { return Value(vdremu::VER_INC(interactive(a))); }
Value ver_coern(Args& a) { return Value(vdremu::VER_COERN(interactive(a))); }

// Script names, as called from scripts, paired with their adaptors.
const xb::FunctionEntry kFunctions[] = {
    {"X_SETMES", x_setmes},   {"XU_MES", xu_mes},         {"XU_MES0", xu_mes0},     {"XU_MESS", xu_mess},
    {"XU_MESSB", xu_messb},   {"XU_MESW", xu_mesw},       {"XU_MESERR", xu_meserr}, {"XU_MESERR0", xu_meserr0},
    {"ERR_NRRW", err_nrrw},   {"X_MONITOR", x_monitor},   {"VER_COER", ver_coer},   {"VER_COERU", ver_coeru},
    {"VER_STOC", ver_stoc},   {"VER_IES", ver_ies},       {"VER_INCPL", ver_incpl}, {"VER_PLA", ver_pla},
    {"VER_INC", ver_inc},     {"VER_COERN", ver_coern},
};

}  // namespace

XB_REGISTRATION void register_check_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
