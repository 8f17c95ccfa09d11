// Numeric functions: ROUND, INT, ABS, MOD, MAX, MIN, SQRT, EXP, LOG.
//
// Results carry the width and decimals that "?" and STR() show: ROUND takes
// the decimals asked for, INT keeps the places before the argument's point
// and no decimals, ABS keeps the decimals, and MOD and the transcendental functions
// show SET DECIMALS.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/xbase/format.h"
#include "platform/xbase/stdlib.h"

namespace xb {

namespace {

// A result shown with SET DECIMALS, as division and the math library are.
Value with_set_decimals(Args& a, double v) {
  return Value::num(v, a.rt().settings().decimals);
}

Value fn_round(Args& a) {
  double v = a.num(1);
  long long dec = a.integer(2);
  if (dec > 15) dec = 15;
  if (dec < -15) dec = -15;
  double r = round_decimal(v, static_cast<int>(dec));
  if (r == 0) r = 0;  // no negative zero: STR() would show "-0"
  return Value::num(r, dec > 0 ? static_cast<int>(dec) : 0);
}

Value fn_int(Args& a) {
  double v = a.num(1);
  double t = std::isfinite(v) ? std::trunc(v) : v;
  if (t == 0) t = 0;
  const Number& n = a[1].number();
  int whole = n.width > 0 && n.dec > 0 ? n.width - n.dec - 1 : n.width;
  return Value::num(t, std::max(whole, 0), 0);
}

// ABS keeps the decimals; only a whole number that was not negative keeps
// its width as well, any other result takes the usual width.
Value fn_abs(Args& a) {
  a.num(1);
  Number n = a[1].number();
  if (n.dec > 0 || n.v < 0) n.width = 0;
  n.v = std::fabs(n.v);
  return Value(n);
}

// The dBASE-style modulus: a non-zero result takes the sign of the divisor
// (MOD(-1, 3) is 2), unlike the % operator which follows the dividend.
// The result always shows SET DECIMALS, integers too: MOD(8, 3) is 2.00.
Value fn_mod(Args& a) {
  double x = a.num(1), y = a.num(2);
  if (y == 0) {
    Error e;
    e.gencode = EG_ZERODIV;
    e.description = gencode_description(EG_ZERODIV);
    e.operation = std::string(1, '%');  // (a literal here trips GCC 12's -Wrestrict)
    e.args = {a[1], a[2]};
    e.can_substitute = true;
    return a.rt().raise(std::move(e));
  }
  double r = std::fmod(x, y);
  if (r != 0 && ((r < 0) != (y < 0))) r += y;
  return with_set_decimals(a, r);
}

// Numbers, dates and logicals compare within their own type; a mixed pair is
// an argument error.  Ties keep the first argument (its width and decimals).
bool less_than(Args& a, const Value& x, const Value& y) {
  if (x.type() != y.type()) a.fail();
  switch (x.type()) {
    case Type::Number: return x.n() < y.n();
    case Type::Date: return x.date() < y.date();
    case Type::Logical: return !x.logical() && y.logical();
    default: a.fail();
  }
}

Value fn_max(Args& a) { return less_than(a, a[1], a[2]) ? a[2] : a[1]; }

Value fn_min(Args& a) { return less_than(a, a[2], a[1]) ? a[2] : a[1]; }

Value fn_sqrt(Args& a) {
  double v = a.num(1);
  return with_set_decimals(a, v > 0 ? std::sqrt(v) : 0.0);
}

Value fn_exp(Args& a) { return with_set_decimals(a, std::exp(a.num(1))); }

// The logarithm of zero or a negative number is minus infinity, which shows
// as asterisks; never NaN, which would compare false with everything.
Value fn_log(Args& a) {
  double v = a.num(1);
  if (!(v > 0)) return with_set_decimals(a, -std::numeric_limits<double>::infinity());
  return with_set_decimals(a, std::log(v));
}

const FunctionEntry kNumberFunctions[] = {
    {"ROUND", fn_round}, {"INT", fn_int},   {"ABS", fn_abs},   {"MOD", fn_mod},
    {"MAX", fn_max},     {"MIN", fn_min},   {"SQRT", fn_sqrt}, {"EXP", fn_exp},
    {"LOG", fn_log},
};

}  // namespace

XB_REGISTRATION void register_number_functions(Registry& r) { r.add(kNumberFunctions); }

}  // namespace xb
