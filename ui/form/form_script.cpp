// Script adaptors of the form system.
#include "platform/xbase/runtime.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"

namespace vd {
namespace {

using xb::Args;
using xb::Value;

// A number is converted with to_int; any other type gives nullopt, so the callee applies its own
// default.
std::optional<int> opt_int(const Args& a, size_t i) {
  if (!a[i].is_number()) return std::nullopt;
  return xb::to_int(a[i].number().v);
}
// Only a logical argument is passed on; anything else gives nullopt.
std::optional<bool> opt_log(const Args& a, size_t i) {
  if (!a[i].is_logical()) return std::nullopt;
  return a[i].logical();
}
// An argument that yields no window is handed to a.fail.
Window win(const Args& a, size_t i) {
  Window w = Window::from(a[i]);
  if (!w) a.fail();
  return w;
}

// GETNEW(nRow, nCol, bBlock, cName, cPicture, bPre, bPost, cMessage, bF1)
Value s_GETNEW(Args& a) {
  // A missing row or column becomes 0, and missing strings become "".
  return GETNEW(static_cast<int>(a.num(1, 0)), static_cast<int>(a.num(2, 0)), a[3], a.str(4, ""),
                a.str(5, ""), a[6], a[7], a.str(8, ""), a[9]);
}
// H_NEWGETWINDOW(cType, nTop, nLeft, nBottom, nRight, cTitle, xPalette, aItems, {nStart})
Value s_H_NEWGETWINDOW(Args& a) {
  // The start field comes from the first element of the ninth argument when that is an array
  // holding a number; otherwise it is 1.
  int start = 1;
  if (a[9].is_array() && !a[9].arr().empty() && a[9].arr()[0].is_number())
    start = static_cast<int>(a[9].arr()[0].number().v);
  return H_NEWGETWINDOW(a.str(1, ""), opt_int(a, 2), opt_int(a, 3), opt_int(a, 4), opt_int(a, 5), a[6],
                        a[7], a[8], start)
      .value();
}
Value s_H_READ(Args& a) { return H_READ(win(a, 1)); }
Value s_H_SETGETSTATUS(Args& a) {
  // The status is optional; both flags default to false.
  return Value::num(H_SETGETSTATUS(a[1], opt_int(a, 2), a.log(3, false), a.log(4, false)));
}
Value s_H_SETNEXTGET(Args& a) { return H_SETNEXTGET(a[1]); }
Value s_GETACTIVE(Args& a) { return GETACTIVE(a[1]); }
Value s_UPDATED(Args&) { return Value(UPDATED()); }
Value s_READEXIT(Args& a) { return Value(READEXIT(opt_log(a, 1))); }
Value s_READINSERT(Args& a) { return Value(READINSERT(opt_log(a, 1))); }
Value s___KILLREAD(Args&) {
  KILLREAD();
  return Value();
}
// Gives back its first argument unchanged.
Value s_H__(Args& a) { return a[1]; }
Value s_H_VALID(Args& a) { return Value(H_VALID(a.log(1, false), a.str(2, ""))); }
Value s_H_VALDATE(Args& a) {
  // With no argument the parameterless form is called; a non-date argument is passed as an empty
  // Date.
  if (!a.has(1)) return Value(H_VALDATE());
  return Value(H_VALDATE(a[1].is_date() ? a[1].date() : xb::Date{}));
}
Value s_H_VALRANGE(Args& a) { return Value(H_VALRANGE(a[1], a[2])); }
// Same rule as H_VALDATE: a non-string argument becomes an empty string.
Value s_H_VALNAME(Args& a) {
  if (!a.has(1)) return Value(H_VALNAME());
  return Value(H_VALNAME(a[1].is_string() ? a[1].str() : std::string()));
}

// A non-array argument gives an empty list, so X_REVALID and X_REFRESH then do nothing and return
// true.
std::vector<Value> list(const Args& a, size_t i) {
  return a[i].is_array() ? a[i].arr() : std::vector<Value>{};
}
Value s_X_REVALID(Args& a) { return Value(X_REVALID(list(a, 1))); }
Value s_X_REFRESH(Args& a) { return Value(X_REFRESH(list(a, 1))); }
// H_GETPARAM(@xValue, cTitle, cLabel, cHelpExpr, cValidExpr, cPicture, nTop, nLeft)
Value s_H_GETPARAM(Args& a) {
  // v is a separate value, so the caller sees the edit only when argument 1 was passed by
  // reference.
  Value v = a[1];
  auto expr = [&](size_t i) { return a[i].is_string() ? a[i].str() : std::string(); };
  bool ok = H_GETPARAM(v, a[2], a[3], expr(4), expr(5), a[6], opt_int(a, 7), opt_int(a, 8));
  if (a.ref(1)) a.set_ref(1, v);
  return Value(ok);
}

Value s_GET_MOVE_RC(Args& a) {
  return Value(GET_MOVE_RC(win(a, 1), static_cast<int>(a.num(2, 0)), static_cast<int>(a.num(3, 0))));
}
Value s___SETFORMAT(Args& a) { return SETFORMAT(a[1]); }
// X_RUNMEMOINGET(wMemo, @cRun, oGet)
Value s_X_RUNMEMOINGET(Args& a) {
  // run is written back to argument 2 on every call, whether or not the memo ran.
  std::string run = a.str(2, "");
  bool ok = X_RUNMEMOINGET(Window::from(a[1]), run, a[3]);
  a.set_ref(2, Value(run));
  return Value(ok);
}

// Maps each script name to its adaptor; register_form_functions adds the whole table at once.
const xb::FunctionEntry kFunctions[] = {
    {"GET_MOVE_RC", s_GET_MOVE_RC},
    {"__SETFORMAT", s___SETFORMAT},
    {"X_RUNMEMOINGET", s_X_RUNMEMOINGET},
    {"X_REVALID", s_X_REVALID},
    {"X_REFRESH", s_X_REFRESH},
    {"H_GETPARAM", s_H_GETPARAM},
    {"GETNEW", s_GETNEW},
    {"H_NEWGETWINDOW", s_H_NEWGETWINDOW},
    {"H_READ", s_H_READ},
    {"H_SETGETSTATUS", s_H_SETGETSTATUS},
    {"H_SETNEXTGET", s_H_SETNEXTGET},
    {"GETACTIVE", s_GETACTIVE},
    {"UPDATED", s_UPDATED},
    {"READEXIT", s_READEXIT},
    {"READINSERT", s_READINSERT},
    {"__KILLREAD", s___KILLREAD},
    {"H__", s_H__},
    {"H_VALID", s_H_VALID},
    {"H_VALDATE", s_H_VALDATE},
    {"H_VALRANGE", s_H_VALRANGE},
    {"H_VALNAME", s_H_VALNAME},
};

}  // namespace

// Adds this table first, then the supplementary descriptor functions.
XB_REGISTRATION void register_form_functions(xb::Registry& r) {
  r.add(kFunctions);
  register_form_supl_functions(r);
}

}  // namespace vd
