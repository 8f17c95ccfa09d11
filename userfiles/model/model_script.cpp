// Script adaptors of the user-file engine's model family.
#include "framework/data/update.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"
#include "userfiles/model/sal_load.h"
#include "userfiles/model/tfl_defs.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
namespace sal = vd::sal;

Value text(std::string s) { return Value(std::move(s)); }
Value number(int n) { return Value::num(n); }

// A missing first argument gives position 0, for which X_SETFIS returns 0.
Value s_setfis(Args& a) { return number(sal::X_SETFIS(a.int_num(1, 0))); }
Value s_findex(Args& a) { return number(sal::SAL_FINDEX(a.str(1, ""))); }

Value s_getxfisobj(Args& a) {
  const Value* e = sal::detail::entry_beginning(a.str(1, ""));
  // No entry matching the prefix gives an empty text to the script, not NIL.
  if (!e) return text("");
  // Scripts also get the arrays of slots 4, 6 and 8.
  const Value v = sal::detail::slot(*e, static_cast<size_t>(std::max(a.int_num(2, 1), 0)));
  // Only text slots are right-trimmed; numbers and the arrays of slots 4, 6 and 8 are returned as
  // stored.
  return v.is_string() ? text(nl::rtrim(v.str())) : v;
}

Value s_getnamexfis(Args& a) { return Value(sal::SAL_GETNAMEXFIS(a.str(1, ""))); }
Value s_bldcmplist(Args&) { return Value(sal::CMPS_BLDCMPLIST()); }
Value s_modcimp(Args& a) { return Value(sal::H_MODCIMP(a.str(1, ""))); }

Value s_bldindord(Args&) {
  xb::Array out;
  // BLDINDORD always yields eight codes; an order with no field code becomes NIL here, so scripts
  // test for NIL rather than for an empty text.
  for (const std::string& code : sal::BLDINDORD()) out.push_back(code.empty() ? Value() : Value(code));
  return Value::array(std::move(out));
}

Value s_fld(Args& a) { return text(sal::CMPS_FLD(a.str(1, ""))); }
Value s_id(Args& a) { return text(sal::CMPS_ID(a.str(1, ""))); }

// The rule: a block given the code, the name of a function given the code,
// or nothing for the implicit lookups.
Value s_expr(Args& a) {
  const Value rule = a[2];
  // A missing or NIL second argument selects the implicit-lookup rule.
  if (rule.is_nil()) return text(sal::CMPS_EXPR(a.str(1, ""), sal::Rule::kImplicit));
  // Any rule other than a block or a function name fails the call before any rewriting.
  if (!rule.is_block() && !rule.is_string()) a.fail();
  // Each field code found in the text is passed to the rule as its only argument. A text result
  // replaces the code; any other result keeps it, so a rule returning NIL for "X2B1" leaves "X2B1"
  // in place.
  return text(sal::detail::rewrite_codes(a.str(1, ""), [&](std::string_view code) {
    Value arg[1] = {Value(code)};
    // A block is called as it is, while a text is called as the name of a registered function.
    Value r = rule.is_block() ? a.rt().call(rule, std::span<Value>(arg)) : a.rt().call(std::string_view(rule.str()), std::span<Value>(arg));
    return r.is_string() ? r.str() : std::string(code);
  }));
}

Value s_cvimpi(Args& a) { return text(sal::CVIMPI(a.str(1, ""))); }
// IMPI's result is returned untouched, so the script may get NIL or a blank of the field's type.
Value s_impi(Args& a) { return sal::IMPI(a.str(1, ""), a.str(2, ""), a.str(3, "")); }
Value s_bldcb(Args& a) { return sal::BLDCB(a.str(1, "")); }
Value s_trsfalias(Args& a) { return text(sal::SAL_TRSFALIAS(a.str(1, ""), a.str(2, ""), a.str(3, ""))); }
Value s_exprc(Args& a) { return text(sal::CMPS_EXPRC(a.str(1, ""), a.str(2, ""), a.str(3, ""))); }
Value s_f2expr(Args& a) { return text(sal::SAL_F2EXPR(a.str(1, ""), a.str(2, ""))); }
Value s_tran(Args& a) { return text(sal::CMPS_TRAN(a.str(1, ""), a.str(2, ""), a.str(3, ""))); }
Value s_fldincl(Args& a) { return Value(sal::CMPS_FLDINCL(a.str(1, ""), a.str(2, ""))); }
Value s_isikey(Args& a) { return Value(sal::CMPS_ISIKEY(a.str(1, ""))); }

Value s_cliptip(Args& a) {
  const std::string type = a.str(1, "C");
  // Only the first character of the type counts: "TEXT" is read as 'T' and gives "C". A missing or
  // empty type is read as 'C'.
  return text(sal::CMPTIP_CLIPTIP(type.empty() ? 'C' : type[0], a.str(2, "")));
}

Value s_init(Args&) {
  sal::SAL_INIT();
  // SAL_INIT reports no failure, so scripts always get true.
  return Value(true);
}
Value s_read(Args&) { return Value(sal::SAL_READ()); }
// From a form or a script the record is written in an update of its own,
// part of the caller's when one is open (an operation's run, a save).
Value s_write(Args&) {
  const std::string journal = sal::transaction_name();
  // The update is named "MODIFICARE" and journals under "JUR_" plus the application code.
  Update update("MODIFICARE", journal.c_str());
  // When the update cannot be opened, the record is not written and the script gets false.
  if (!update.ok()) return Value(false);
  const bool written = sal::SAL_WRITE();
  // The update is closed with the write's outcome, so a failed write is passed on as a failure of
  // the update.
  update.finish(written);
  return Value(written);
}

// The use as "2", "3", "5" or the number.
char use_of(const Value& v) {
  // Numbers are clamped to a single digit: 12 gives '9', -1 gives '0' and 5 gives '5'.
  if (v.is_number()) return static_cast<char>('0' + std::clamp(xb::to_int(v.n()), 0, 9));
  // A text gives its first character; an empty text, NIL or any other type gives '3'.
  return v.is_string() && !v.str().empty() ? v.str()[0] : '3';
}

Value s_picture(Args& a) {
  // The descriptor must be an array, such as one of the arrays of slot 4; any other value fails
  // the call.
  if (!a[1].is_array()) a.fail();
  return text(sal::SAL_PICTURE(sal::detail::field_from_value(a[1]), use_of(a[2]), a.int_num(3, 0)));
}

Value s_ifld(Args& a) { return text(sal::SAL_IFLD(a.str(1, ""))); }
Value s_version(Args&) { return text(sal::VER_SALLIB()); }
Value s_grupeutil(Args& a) { return Value(sal::TFL_ISGRUPEUTIL(a.str(1, ""), a.str(2, ""))); }

const xb::FunctionEntry kModelFunctions[] = {
    {"X_SETFIS", s_setfis},         {"SAL_FINDEX", s_findex},         {"GET_XFISOBJ", s_getxfisobj},
    {"SAL_GETNAMEXFIS", s_getnamexfis}, {"CMPS_BLDCMPLIST", s_bldcmplist}, {"H_MODCIMP", s_modcimp},
    {"BLDINDORD", s_bldindord},     {"CMPS_FLD", s_fld},              {"CMPS_ID", s_id},
    {"CMPS_EXPR", s_expr},          {"CVIMPI", s_cvimpi},             {"IMPI", s_impi},
    {"BLDCB", s_bldcb},             {"SAL_TRSFALIAS", s_trsfalias},   {"CMPS_EXPRC", s_exprc},
    {"SAL_F2EXPR", s_f2expr},       {"CMPS_TRAN", s_tran},            {"CMPS_FLDINCL", s_fldincl},
    {"CMPS_ISIKEY", s_isikey},      {"CMPTIP_CLIPTIP", s_cliptip},    {"SAL_INIT", s_init},
    {"SAL_READ", s_read},           {"SAL_WRITE", s_write},           {"SAL_PICTURE", s_picture},
    {"SAL_IFLD", s_ifld},           {"VER_SALLIB", s_version},        {"TFL_ISGRUPEUTIL", s_grupeutil},
};

}  // namespace

// Adds every entry of kModelFunctions so scripts can call them by the names in the table.
XB_REGISTRATION void register_sal_model_functions(xb::Registry& r) { r.add(kModelFunctions); }

}  // namespace vd
