// Rounding variants, division, proportional shares and number texts.
#include "framework/commands/htools_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/xbase/format.h"

namespace vd {

namespace {

// The decimal value a person sees (15 significant digits), so that the
// binary error of 2.675 does not decide which way it rounds.
double seen(double v) {
  // Non-finite values pass through. 2.675 is held as slightly less than 2.675 but prints with 15
  // digits as "2.675", so comparisons against it use 2.675.
  if (!std::isfinite(v)) return v;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return std::strtod(buf, nullptr);
}

int clamp_dec(int dec) { return dec < -15 ? -15 : dec > 15 ? 15 : dec; }

// unit_of(2) is 0.01 and unit_of(-1) is 10.
double unit_of(int dec) { return std::pow(10.0, -dec); }

void swap_dots_and_commas(std::string& s) {
  for (char& c : s) c = c == '.' ? ',' : c == ',' ? '.' : c;
}

}  // namespace

double DROUND(double n, int dec) {
  dec = clamp_dec(dec);
  double r = xb::round_decimal(n, dec);
  // If ordinary rounding moved away from zero past the seen value, one unit is taken back toward
  // zero. If 2.675 rounds to 2.68 at dec 2, the result drops by 0.01 to 2.67. The final test turns
  // -0 into 0.
  if (std::fabs(r) > std::fabs(seen(n))) r = xb::round_decimal(r - std::copysign(unit_of(dec), n), dec);
  return r == 0 ? 0 : r;
}

double UROUND(double n, int dec) {
  dec = clamp_dec(dec);
  double r = xb::round_decimal(n, dec);
  // The mirror of DROUND: if 2.671 rounds to 2.67, which is below 2.671, one unit 0.01 is added,
  // giving 2.68.
  if (std::fabs(r) < std::fabs(seen(n))) r = xb::round_decimal(r + std::copysign(unit_of(dec), n), dec);
  return r == 0 ? 0 : r;
}

double TROUND(double n) {
  if (n > 0 && n < 1) return 1;
  if (n < 0 && n > -1) return -1;
  return xb::round_decimal(n, 0);
}

double OROUND(double n) {
  // Values that round to zero or below at four decimals, such as 0.00004, give 0, and so does NaN,
  // since the comparison is false. Otherwise the integer rounding is raised to at least 1.
  if (!(xb::round_decimal(n, 4) > 0)) return 0;
  return std::fmax(1, xb::round_decimal(n, 0));
}

double H_DIV(double a, double b, std::optional<int> dec) {
  // The divisor is rounded before the zero test, so with dec 2 a divisor of 0.004 gives 0.
  if (dec) b = xb::round_decimal(b, clamp_dec(*dec));
  if (b == 0 || !std::isfinite(b)) return 0;
  double r = a / b;
  return dec ? xb::round_decimal(r, clamp_dec(*dec)) : r;
}

std::vector<double> H_REPARTN(std::optional<double> total, const std::vector<double>& weights,
                              double factor, int dec) {
  dec = clamp_dec(dec);
  std::vector<double> shares;
  double sum = 0;
  size_t largest = 0;
  for (double w : weights) {
    shares.push_back(xb::round_decimal(w * factor, dec));
    sum += shares.back();
    // The strict > keeps the first share on ties.
    if (std::fabs(shares.back()) > std::fabs(shares[largest])) largest = shares.size() - 1;
  }
  if (total && !shares.empty()) {
    // Total 100 over weights 1,1,1 with factor 100/3 and dec 2 gives 33.33 each, summing to 99.99;
    // the 0.01 difference makes the first share 33.34.
    double diff = xb::round_decimal(*total - sum, dec);
    shares[largest] = xb::round_decimal(shares[largest] + diff, dec);
  }
  return shares;
}

std::string STR0(double n, int width, int dec) {
  std::string s = xb::str_number(n, width, dec);
  // Overflow asterisks are returned untouched.
  if (s.find('*') != std::string::npos) return s;
  bool negative = false;
  std::string out;
  for (char c : s) {
    if (c == '-') negative = true;
    else out += c == ' ' ? '0' : c;
  }
  // Blanks become zeros and the minus moves to the front: "  -12" becomes "-0012", keeping the
  // width.
  return negative ? "-" + out : out;
}

xb::Value H_TRANSFORM(xb::Runtime& rt, const xb::Value& value, std::string_view picture) {
  // A function part ("@Z ") is kept as written: its letters are not a template.
  size_t keep = 0;
  if (!picture.empty() && picture[0] == '@') {
    size_t blank = picture.find(' ');
    // "@Z 999,999.99" keeps "@Z ". A function part with no blank keeps the whole picture, so
    // nothing is exchanged.
    keep = blank == std::string_view::npos ? picture.size() : blank + 1;
  }
  std::string tmpl(picture.substr(keep));
  swap_dots_and_commas(tmpl);
  xb::Value args[] = {value, xb::Value(std::string(picture.substr(0, keep)) + tmpl)};
  xb::Value out = rt.call(std::string_view("TRANSFORM"), args);
  // Only text results are exchanged back.
  if (out.is_string()) swap_dots_and_commas(out.str());
  return out;
}

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

int dec_arg(Args& a, size_t i) { return clamp_dec(static_cast<int>(a.integer(i, 0))); }

Value fn_dround(Args& a) {
  int d = dec_arg(a, 2);
  // Negative decimals display with 0 decimals.
  return Value::num(DROUND(a.num(1), d), d > 0 ? d : 0);
}

Value fn_uround(Args& a) {
  int d = dec_arg(a, 2);
  return Value::num(UROUND(a.num(1), d), d > 0 ? d : 0);
}

Value fn_tround(Args& a) { return Value::num(TROUND(a.num(1))); }
Value fn_oround(Args& a) { return Value::num(OROUND(a.num(1))); }

Value fn_h_div(Args& a) {
  // Without a third argument nothing is rounded, and the result displays with the SET DECIMALS
  // setting.
  if (!a.has(3)) return Value::num(H_DIV(a.num(1), a.num(2)), a.rt().settings().decimals);
  int d = dec_arg(a, 3);
  return Value::num(H_DIV(a.num(1), a.num(2), d), d > 0 ? d : 0);
}

Value fn_h_repartn(Args& a) {
  std::optional<double> total;
  if (a.has(1)) total = a.num(1);
  std::vector<double> weights;
  for (const Value& w : *a.array(2)) {
    if (!w.deref().is_number()) a.fail();
    weights.push_back(w.deref().n());
  }
  // Without a factor the total is spread in proportion to the weights.
  double sum = 0;
  for (double w : weights) sum += w;
  // Total 90 with weights 1 and 2 gives factor 30 and shares 30 and 60. With no total, or weights
  // summing to 0, the factor is 1.
  double factor = a.num(3, total && sum != 0 ? *total / sum : 1);
  int d = dec_arg(a, 4);
  Value out = Value::array();
  for (double s : H_REPARTN(total, weights, factor, d)) out.arr().push_back(Value::num(s, d > 0 ? d : 0));
  return out;
}

Value fn_str0(Args& a) {
  long long width = a.integer(2, 15), dec = a.integer(3, 0);
  // Width defaults to 15 and decimals to 0. Widths outside 1..255 or decimals outside 0..30 call
  // fail.
  if (width < 1 || width > 255 || dec < 0 || dec > 30) a.fail();
  return Value(STR0(a.num(1), static_cast<int>(width), static_cast<int>(dec)));
}

Value fn_h_transform(Args& a) { return H_TRANSFORM(a.rt(), a[1], a.str(2)); }

const xb::FunctionEntry kNumberFunctions[] = {
    {"DROUND", fn_dround}, {"UROUND", fn_uround},     {"TROUND", fn_tround},
    {"OROUND", fn_oround}, {"H_DIV", fn_h_div},       {"H_REPARTN", fn_h_repartn},
    {"STR0", fn_str0},     {"H_TRANSFORM", fn_h_transform},
};

}  // namespace

XB_REGISTRATION void register_number_helpers(xb::Registry& r) { r.add(kNumberFunctions); }

}  // namespace vd
